/*
 * Runs each request as a curl easy handle attached to its client's multi handle, and drives all
 * network work from the calling thread. Transfer::start configures the handle, adds it to the pool
 * and pumps Pool::run_until until the headers are in or the transfer ends; each Transfer::read
 * later pumps again until body bytes are buffered. curl callbacks fill the transfer's header list
 * and body buffer and pause it when the buffer is full. collect_finished marks transfers done,
 * finding them through the pointer stored as CURLOPT_PRIVATE.
 */
#include "orvo_net/http_pool.hpp"

#include <algorithm>
#include <cstring>
#include <openssl/err.h>
#include <openssl/ssl.h>

namespace orvo_net::http {
namespace {

// How much of a body waits in memory for the caller before the transfer is paused.
constexpr std::size_t body_buffer_limit = 256 * 1024;
// The longest a wait for network activity lasts before curl's own timers are checked again.
constexpr int poll_interval_ms = 1000;

// All-blank text gives an empty view; otherwise blanks, tabs and line ends go from both sides, so
// "  a b\r\n" gives "a b".
std::string_view trim_space(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Adds the pool's extra roots to the store of every new TLS context. With curl's CA cache off,
// each connection gets a fresh store, so the roots never leak into another pool's connections.
CURLcode add_extra_roots(CURL*, void* ssl_ctx, void* pool) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
    for (const X509Ptr& root : static_cast<const Pool*>(pool)->settings().extra_roots) {
        // If any root cannot be added, the handshake fails with a certificate problem instead of
        // connecting with fewer roots. The OpenSSL error queue is cleared so that no leftover
        // error remains on this thread.
        if (X509_STORE_add_cert(store, root.get()) != 1) {
            ERR_clear_error();
            return CURLE_SSL_CERTPROBLEM;
        }
    }
    return CURLE_OK;
}

// The returned head owns the whole list and is usually the same pointer as before. release comes
// first because reset with that same pointer would free the list it is about to own. On failure
// the old list stays owned.
bool append_header(CurlSlistPtr& list, const std::string& line) {
    curl_slist* head = curl_slist_append(list.get(), line.c_str());
    if (!head)
        return false;
    (void)list.release();
    list.reset(head);
    return true;
}

} // namespace

Pool::Pool(CurlMultiPtr multi, PoolSettings settings)
    : multi_(std::move(multi)), settings_(std::move(settings)) {}

// Alternates curl_multi_perform, which moves every transfer of the pool forward, with a bounded
// wait, checking the condition after each step. It returns false only on a multi-level curl error;
// errors of single transfers arrive through finished.
bool Pool::run_until(const std::function<bool()>& satisfied) const {
    while (!satisfied()) {
        int running = 0;
        if (curl_multi_perform(multi_.get(), &running) != CURLM_OK)
            return false;
        collect_finished();
        // Checked again before waiting, so a caller who is already satisfied does not sleep up to
        // poll_interval_ms.
        if (satisfied())
            break;
        if (curl_multi_poll(multi_.get(), nullptr, 0, poll_interval_ms, nullptr) != CURLM_OK)
            return false;
    }
    return true;
}

// Other transfers of the same pool can finish while this one is being driven; they are marked here
// as well, so their next read sees done_.
void Pool::collect_finished() const {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        char* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        if (owner)
            reinterpret_cast<Transfer*>(owner)->finished(message->data.result);
    }
}

// easy_ is null when curl_easy_init fails; start checks it before anything uses it.
Transfer::Transfer(std::shared_ptr<Pool> pool, Request request)
    : pool_(std::move(pool)), request_(std::move(request)), easy_(curl_easy_init()) {}

Transfer::~Transfer() {
    // attached_ is set only after a successful add, so a handle curl never took is not removed;
    // the easy owner then cleans it up.
    if (attached_)
        curl_multi_remove_handle(pool_->multi(), easy_.get());
}

Outcome<std::unique_ptr<Transfer>> Transfer::start(std::shared_ptr<Pool> pool, Request request) {
    // The transfer lives on the heap, so the this pointer given to curl stays valid when the
    // unique_ptr moves into a Response.
    std::unique_ptr<Transfer> transfer(new Transfer(std::move(pool), std::move(request)));
    if (!transfer->easy_ || !transfer->configure())
        return std::unexpected(Failure{FailureKind::Other, "cannot prepare the HTTP request"});
    if (curl_multi_add_handle(transfer->pool_->multi(), transfer->easy_.get()) != CURLM_OK)
        return std::unexpected(Failure{FailureKind::Other, "cannot start the HTTP request"});
    transfer->attached_ = true;

    Transfer& self = *transfer;
    // Waits until a final response's headers ended (a 1xx block does not count) or curl marked the
    // transfer done.
    if (!self.pool_->run_until([&self] { return self.headers_complete_ || self.done_; }))
        return std::unexpected(Failure{FailureKind::Other, "HTTP transfer failed"});
    // A done transfer with CURLE_OK still becomes a Response; its reads return whatever body is
    // buffered, then 0.
    if (self.done_ && self.result_ != CURLE_OK)
        return std::unexpected(self.failure());
    // The status is captured once, after the final headers, so status() needs no curl call later.
    long status = 0;
    curl_easy_getinfo(self.easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    self.status_ = static_cast<int>(status);
    return transfer;
}

bool Transfer::configure() {
    CURL* easy = easy_.get();
    const PoolSettings& settings = pool_->settings();
    // A failed append aborts configuration; the partial list is freed with the transfer.
    for (const Header& header : request_.headers)
        if (!append_header(header_list_, header.name + ": " + header.value))
            return false;
    // Bodies are sent whole with their length; waiting for a 100 Continue gains nothing.
    if (!append_header(header_list_, "Expect:"))
        return false;

    // A timeout of 0 or less becomes 1 ms, because 0 tells curl to apply no timeout at all.
    const long timeout_ms = std::max<long>(
        1, static_cast<long>(request_.timeout.value_or(settings.request_timeout).count()));
    // The chain stops at the first option curl refuses. CURLOPT_PRIVATE lets collect_finished find
    // this transfer, the callbacks get this as their last argument, and a CA cache timeout of 0
    // keeps add_extra_roots' roots out of other connections.
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, request_.url.c_str()) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(this)) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer_) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              // A transfer that times out while the name is still being looked up abandons the
              // lookup thread instead of waiting for it: resolvers that never answer exist.
              curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                               static_cast<long>(settings.connect_timeout.count())) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout_ms) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_list_.get()) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::on_header) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_HEADERDATA, this) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::on_body) == CURLE_OK &&
              curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
    if (ok && !settings.user_agent.empty())
        ok = curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.user_agent.c_str()) == CURLE_OK;
    // The TLS context callback is installed only when there are extra roots, and it gets the pool
    // as its data; the pool outlives the transfer, which holds it.
    if (ok && !settings.extra_roots.empty())
        ok = curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &add_extra_roots) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, pool_.get()) == CURLE_OK;
    if (ok && request_.basic_auth)
        ok = curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_BASIC) == CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_USERNAME, request_.basic_auth->username.c_str()) ==
                 CURLE_OK &&
             curl_easy_setopt(easy, CURLOPT_PASSWORD, request_.basic_auth->password.c_str()) ==
                 CURLE_OK;
    if (!ok)
        return false;
    // curl does not copy CURLOPT_POSTFIELDS, so the body must outlive the transfer: request_ holds
    // the shared body, and the static empty string covers a POST without one.
    if (request_.method == Method::Post) {
        static const std::string no_body;
        const std::string& body = request_.body ? *request_.body : no_body;
        return curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                static_cast<curl_off_t>(body.size())) == CURLE_OK &&
               curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK;
    }
    // Any method but Post is sent as a GET.
    return curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
}

Outcome<std::size_t> Transfer::read(std::span<char> buffer) {
    // An empty buffer returns 0 at once and drives nothing.
    if (buffer.empty())
        return 0;
    if (buffered() == 0 && !done_) {
        // Reaching here with a paused transfer means the caller drained the buffer take_body
        // refused to grow. Without resuming first, the wait below would see no new body.
        if (paused_) {
            paused_ = false;
            if (curl_easy_pause(easy_.get(), CURLPAUSE_CONT) != CURLE_OK)
                return std::unexpected(Failure{FailureKind::Other, "cannot resume the HTTP body"});
        }
        if (!pool_->run_until([this] { return buffered() > 0 || done_; }))
            return std::unexpected(Failure{FailureKind::Other, "HTTP transfer failed"});
    }
    // Nothing buffered means the transfer is done; its curl result decides between a failure and
    // the end of the body.
    if (buffered() == 0) {
        if (result_ != CURLE_OK)
            return std::unexpected(failure());
        return 0;
    }
    // Reads advance body_offset_ instead of erasing the front: 300 bytes in body_ read through a
    // 100-byte buffer leave body_offset_ at 100.
    const std::size_t count = std::min(buffer.size(), buffered());
    std::memcpy(buffer.data(), body_.data() + body_offset_, count);
    body_offset_ += count;
    // Once everything is consumed, the string is emptied so it does not keep growing.
    if (body_offset_ == body_.size()) {
        body_.clear();
        body_offset_ = 0;
    }
    return count;
}

void Transfer::finished(CURLcode result) {
    // Only records the result; the reader turns it into a Failure.
    done_ = true;
    result_ = result;
}

Failure Transfer::failure() const {
    Failure failure;
    // Only these two curl codes get their own kind; every other code, such as a refused
    // connection, is Other.
    switch (result_) {
    case CURLE_PEER_FAILED_VERIFICATION:
        failure.kind = FailureKind::CertificateRejected;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        failure.kind = FailureKind::TimedOut;
        break;
    default:
        failure.kind = FailureKind::Other;
        break;
    }
    failure.message = curl_easy_strerror(result_);
    // Appends the detail curl wrote into the error buffer, when there is any, after the generic
    // text of the code.
    if (error_buffer_[0] != '\0')
        failure.message += std::string(": ") + error_buffer_;
    return failure;
}

namespace {

// An exception must not unwind through curl, which is C: a callback that throws (an allocation
// that fails) answers 0 instead, and curl ends the transfer with a write error.
template <typename Callback> std::size_t without_exceptions(Callback&& callback) noexcept {
    try {
        return callback();
    } catch (...) {
        return 0;
    }
}

} // namespace

// Static trampolines with curl's callback signature: self is the Transfer set as HEADERDATA or
// WRITEDATA, and size times count is the byte length.
std::size_t Transfer::on_header(char* data, std::size_t size, std::size_t count, void* self) {
    return without_exceptions([&] {
        return static_cast<Transfer*>(self)->take_header(std::string_view(data, size * count));
    });
}

std::size_t Transfer::on_body(char* data, std::size_t size, std::size_t count, void* self) {
    return without_exceptions([&] {
        return static_cast<Transfer*>(self)->take_body(std::string_view(data, size * count));
    });
}

// curl passes one header line per call, line end included, for every response of the exchange,
// interim ones too.
std::size_t Transfer::take_header(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // A new status line: the headers of an interim response (100 Continue) are forgotten.
        headers_.clear();
    } else if (trim_space(line).empty()) {
        // The blank line ends a block, but only a final status (200 or more) ends the headers;
        // after 100 Continue another block follows.
        long status = 0;
        curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200)
            headers_complete_ = true;
    } else if ((line.front() == ' ' || line.front() == '\t') && !headers_.empty()) {
        // A folded header line continues the value after one space.
        std::string& value = headers_.back().value;
        value += ' ';
        value += trim_space(line);
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        // Name and value are trimmed: "Content-Length:  42\r\n" gives "Content-Length" and "42".
        // Lines without a colon are dropped.
        headers_.push_back({std::string(trim_space(line.substr(0, colon))),
                            std::string(trim_space(line.substr(colon + 1)))});
    }
    // Answering the full length tells curl the line was taken; any other count would abort the
    // transfer.
    return line.size();
}

std::size_t Transfer::take_body(std::string_view data) {
    // Body data means the headers are over, whatever take_header saw.
    headers_complete_ = true;
    // Once 256 KiB waits unread, the chunk is refused and the transfer pauses. curl keeps the
    // chunk and delivers it again after read resumes, so nothing is lost. The check comes before
    // appending, so the buffer can exceed the limit by one chunk.
    if (buffered() >= body_buffer_limit) {
        paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    // Compacting here, just before an append, drops the consumed prefix once per chunk rather than
    // on every read.
    if (body_offset_ > 0) {
        body_.erase(0, body_offset_);
        body_offset_ = 0;
    }
    body_.append(data);
    return data.size();
}

} // namespace orvo_net::http
