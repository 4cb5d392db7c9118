// Any bytes as a smart HTTP server's whole reply (status line, headers, body), to the
// advertisement GET and to a service POST: the transport refuses them with a message or hands
// over a body that is no longer than what the server sent, and never waits past its bounds.
#include "fuzz_support.hpp"
#include "handle_owners/unique_fd.hpp"
#include "http_transport/http_subtransport.hpp"

#include <arpa/inet.h>
#include <array>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace git_client;
using fuzz::require;

namespace {

// Answers every request on 127.0.0.1 with the reply of the input being tried, then closes the
// connection. Started once per process; it serves until the process ends.
class ReplyServer {
  public:
    ReplyServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        require(listener_ >= 0 &&
                ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(listener_, 16) == 0 &&
                ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        port_ = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();
    }

    [[nodiscard]] uint16_t port() const { return port_; }

    void set_reply(std::string_view reply) {
        const std::lock_guard lock(mutex_);
        reply_.assign(reply);
    }

  private:
    void serve() {
        for (;;) {
            const handle_owners::UniqueFd connection(
                ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
            if (!connection)
                continue;
            read_request_head(connection.get());
            std::string reply;
            {
                const std::lock_guard lock(mutex_);
                reply = reply_;
            }
            for (size_t sent = 0; sent < reply.size();) {
                const ssize_t count = ::send(connection.get(), reply.data() + sent,
                                             reply.size() - sent, MSG_NOSIGNAL);
                if (count <= 0)
                    break;
                sent += size_t(count);
            }
            ::shutdown(connection.get(), SHUT_RDWR);
        }
    }

    // Up to the blank line after the headers; a POST's body is left unread.
    static void read_request_head(int connection) {
        std::string head;
        std::array<char, 4096> buffer;
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t count = ::recv(connection, buffer.data(), buffer.size(), 0);
            if (count <= 0)
                return;
            head.append(buffer.data(), size_t(count));
        }
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::mutex mutex_;
    std::string reply_;
};

// The body bytes the stream hands over, or nothing when it fails.
std::optional<size_t> drain(SubtransportStream& stream) {
    std::array<char, 4096> buffer;
    size_t total = 0;
    for (;;) {
        const auto count = stream.read(buffer);
        if (!count) {
            require(!count.error().message.empty());
            return std::nullopt;
        }
        if (*count == 0)
            return total;
        total += *count;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ReplyServer server;
    static const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/r.git";
    static const auto client = orvo_net::http::blocking_client()
                                   .connect_timeout(std::chrono::seconds(2))
                                   .request_timeout(std::chrono::seconds(5))
                                   .build();
    require(client.has_value());
    server.set_reply(fuzz::text_of(data, size));

    CredentialScope scope;
    scope.url = url;
    scope.protocol = "http";
    scope.host = "127.0.0.1:" + std::to_string(server.port());
    const HttpBounds bounds{std::chrono::seconds(10), std::chrono::seconds(5), 1 << 20};
    HttpSubtransport transport(*client, {scope}, bounds);

    for (const auto service : {GIT_SERVICE_UPLOADPACK_LS, GIT_SERVICE_UPLOADPACK}) {
        auto stream = transport.action(url, service);
        if (!stream) {
            require(!stream.error().text().empty());
            continue;
        }
        if (service == GIT_SERVICE_UPLOADPACK)
            require(bool((*stream)->write(std::span<const char>("0000", 4))));
        if (const auto body = drain(**stream))
            require(*body <= size);
    }
    return 0;
}
