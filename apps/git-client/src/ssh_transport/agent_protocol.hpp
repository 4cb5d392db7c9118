// The SSH agent protocol, as far as listing identities and forwarding signature requests need
// it: messages are a 4-byte big-endian length followed by a type byte and the body.
#pragma once

#include "core/error.hpp"
#include "ssh_transport/deadline.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace git_client {

namespace agent_message {
inline constexpr std::uint8_t failure = 5;
inline constexpr std::uint8_t request_identities = 11;
inline constexpr std::uint8_t identities_answer = 12;
inline constexpr std::uint8_t sign_request = 13;
} // namespace agent_message

struct AgentIdentity {
    std::string blob; // the public key in SSH wire format
    std::string comment;

    // The key type named at the start of the blob, such as "ssh-ed25519".
    [[nodiscard]] std::string key_type() const;
    // OpenSSH certificates are listed beside plain keys; their types end in a fixed suffix.
    [[nodiscard]] bool is_certificate() const;
};

// Reads the fields of one message body in order; every read fails once one has.
class WireReader {
  public:
    explicit WireReader(std::string_view data) : data_(data) {}
    [[nodiscard]] std::optional<std::uint8_t> byte();
    [[nodiscard]] std::optional<std::uint32_t> u32();
    [[nodiscard]] std::optional<std::string_view> string();

  private:
    std::string_view data_;
};

void append_u32(std::string& out, std::uint32_t value);
void append_string(std::string& out, std::string_view value);

// The body of an identities answer listing `identities`.
[[nodiscard]] std::string identities_answer(const std::vector<AgentIdentity>& identities);
// The identities listed by an identities answer body.
[[nodiscard]] Result<std::vector<AgentIdentity>> parse_identities_answer(std::string_view body);

// Sends one message body over `socket` with its length in front.
[[nodiscard]] Status send_agent_message(int socket, std::string_view body,
                                        const Deadline& deadline);
// Receives one message body; fails on end of stream, on an oversized length and at the deadline.
[[nodiscard]] Result<std::string> receive_agent_message(int socket, const Deadline& deadline);

} // namespace git_client
