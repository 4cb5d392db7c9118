/*
 * Implements the agent protocol's framing and the few message bodies the client needs. Frames are
 * sent and received through send_all and receive_exactly, and each step first waits with wait_for,
 * so every blocking call is bounded by the caller's deadline. WireReader decodes big-endian
 * integers and length-prefixed strings from a body, and append_u32 and append_string write the
 * same forms. identities_answer and parse_identities_answer use them to build and read the
 * identity list.
 */
#include "ssh_transport/agent_protocol.hpp"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace git_client {
namespace {

// OpenSSH's agent refuses longer messages too.
constexpr std::uint32_t max_message_length = 256 * 1024;

constexpr std::string_view certificate_suffix = "-cert-v01@openssh.com";

Status wait_for(int socket, short events, const Deadline& deadline) {
    pollfd ready{socket, events, 0};
    for (;;) {
        // remaining_ms is asked again on each pass, including each retry after EINTR.
        const int count = ::poll(&ready, 1, deadline.remaining_ms());
        if (count > 0)
            return {};
        if (count == 0)
            return fail("SSH agent did not answer in time");
        if (errno != EINTR)
            return fail(std::string("cannot wait for the SSH agent: ") + std::strerror(errno));
    }
}

Status send_all(int socket, std::string_view data, const Deadline& deadline) {
    while (!data.empty()) {
        if (auto ready = wait_for(socket, POLLOUT, deadline); !ready)
            return ready;
        // MSG_NOSIGNAL makes a write to a closed agent fail with EPIPE instead of raising SIGPIPE;
        // a short send leaves the rest for the next pass.
        const ssize_t sent = ::send(socket, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0)
            return fail(std::string("cannot write to the SSH agent: ") + std::strerror(errno));
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return {};
}

Result<std::string> receive_exactly(int socket, std::size_t length, const Deadline& deadline) {
    std::string data(length, '\0');
    std::size_t received = 0;
    while (received < length) {
        if (auto ready = wait_for(socket, POLLIN, deadline); !ready)
            return std::unexpected(std::move(ready.error()));
        const ssize_t count = ::recv(socket, data.data() + received, length - received, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail(std::string("cannot read from the SSH agent: ") + std::strerror(errno));
        // A zero-byte read after poll reported readability is end of stream, so a message cut
        // short fails here instead of looping.
        if (count == 0)
            return fail("SSH agent closed the connection");
        received += static_cast<std::size_t>(count);
    }
    return data;
}

} // namespace

std::string AgentIdentity::key_type() const {
    WireReader reader(blob);
    const auto type = reader.string();
    // An unreadable blob gives an empty type, which is_certificate then treats as a plain key.
    return type ? std::string(*type) : std::string();
}

bool AgentIdentity::is_certificate() const {
    return key_type().ends_with(certificate_suffix);
}

std::optional<std::uint8_t> WireReader::byte() {
    if (data_.empty())
        return std::nullopt;
    const auto value = static_cast<std::uint8_t>(data_.front());
    data_.remove_prefix(1);
    return value;
}

std::optional<std::uint32_t> WireReader::u32() {
    if (data_.size() < 4) {
        // Emptying the view on a short read makes every later read fail too, so a caller can read
        // several fields and check them together afterwards.
        data_ = {};
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<std::uint8_t>(data_[static_cast<std::size_t>(i)]);
    data_.remove_prefix(4);
    return value;
}

std::optional<std::string_view> WireReader::string() {
    const auto length = u32();
    // A declared length beyond the remaining bytes fails and empties the view; a length of zero
    // gives an empty string.
    if (!length || *length > data_.size()) {
        data_ = {};
        return std::nullopt;
    }
    const std::string_view value = data_.substr(0, *length);
    data_.remove_prefix(*length);
    return value;
}

void append_u32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift & 0xff);
}

void append_string(std::string& out, std::string_view value) {
    append_u32(out, static_cast<std::uint32_t>(value.size()));
    out += value;
}

std::string identities_answer(const std::vector<AgentIdentity>& identities) {
    // Body layout: the type byte, the count, then each identity's blob and comment as
    // length-prefixed strings.
    std::string body(1, static_cast<char>(agent_message::identities_answer));
    append_u32(body, static_cast<std::uint32_t>(identities.size()));
    for (const auto& identity : identities) {
        append_string(body, identity.blob);
        append_string(body, identity.comment);
    }
    return body;
}

Result<std::vector<AgentIdentity>> parse_identities_answer(std::string_view body) {
    WireReader reader(body);
    // A missing type byte also compares unequal, so an empty body is taken as a refusal too.
    if (reader.byte() != agent_message::identities_answer)
        return fail("SSH agent refused to list its identities");
    const auto count = reader.u32();
    if (!count)
        return fail("SSH agent sent a malformed identity list");
    std::vector<AgentIdentity> identities;
    // Nothing is reserved from the count, so a huge count with a short body fails at the first
    // missing string.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto blob = reader.string();
        const auto comment = reader.string();
        if (!blob || !comment)
            return fail("SSH agent sent a malformed identity list");
        identities.push_back({std::string(*blob), std::string(*comment)});
    }
    return identities;
}

Status send_agent_message(int socket, std::string_view body, const Deadline& deadline) {
    std::string framed;
    append_string(framed, body);
    return send_all(socket, framed, deadline);
}

Result<std::string> receive_agent_message(int socket, const Deadline& deadline) {
    auto header = receive_exactly(socket, 4, deadline);
    if (!header)
        return header;
    const auto length = WireReader(*header).u32();
    // Zero and anything above 256 KiB are refused before the body is read; a header of 00 00 00 05
    // then reads exactly five body bytes.
    if (!length || *length == 0 || *length > max_message_length)
        return fail("SSH agent message has an invalid length");
    return receive_exactly(socket, *length, deadline);
}

} // namespace git_client
