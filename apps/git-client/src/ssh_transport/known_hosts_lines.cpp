/*
 * Splits known-hosts text into line views and scans its "@revoked" lines. Each such line is cut
 * into blank-separated fields, and its fourth field is decoded from base64 only far enough to read
 * the key type. libssh then imports the key so it can be compared with the server's. The line
 * views point into the caller's text, which must outlive them.
 */
#include "ssh_transport/known_hosts_lines.hpp"

#include "ssh_transport/agent_protocol.hpp"
#include "ssh_transport/libssh_support.hpp"

#include <optional>
#include <string>

namespace git_client {
namespace {

constexpr auto malformed_revoked = "malformed revoked SSH host key";
constexpr auto unparsable_revoked = "cannot parse revoked SSH host key";
constexpr auto revoked = "SSH host key is explicitly revoked";

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Runs of blanks separate fields, and leading or trailing blanks yield none, so "  @revoked  h  t
// k " gives four fields.
std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i]))
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

int base64_value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Padding is dropped first. Each character then adds six bits, and a byte is emitted whenever
// eight are pending: "QQ" gives 12 bits, one byte from the top eight, and the four leftover bits
// are ignored. Any character outside the alphabet fails the whole decode.
std::optional<std::string> decode_base64(std::string_view text) {
    while (text.ends_with('='))
        text.remove_suffix(1);
    std::string bytes;
    unsigned bits = 0;
    int bit_count = 0;
    for (const char c : text) {
        const int value = base64_value(c);
        if (value < 0)
            return std::nullopt;
        // The accumulator is unsigned, so bits shifted past its top wrap away; only the low eight
        // of the pending bits are ever read.
        bits = bits << 6 | static_cast<unsigned>(value);
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes += static_cast<char>(bits >> bit_count & 0xff);
        }
    }
    return bytes;
}

// libssh parses a base64 key only when told its type, which the blob itself names first.
Result<SshKeyPtr> parse_key_blob(std::string_view base64) {
    const auto blob = decode_base64(base64);
    const auto type_name = blob ? WireReader(*blob).string() : std::nullopt;
    const auto type =
        type_name ? ssh_key_type_from_name(std::string(*type_name).c_str()) : SSH_KEYTYPE_UNKNOWN;
    ssh_key key = nullptr;
    if (type == SSH_KEYTYPE_UNKNOWN ||
        ssh_pki_import_pubkey_base64(std::string(base64).c_str(), type, &key) != SSH_OK)
        return fail(unparsable_revoked);
    return SshKeyPtr(key);
}

} // namespace

// Lines keep any carriage return. Empty text gives no lines, and "a\n\nb" gives "a", "" and "b".
std::vector<std::string_view> known_hosts_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool same_public_key(ssh_key a, ssh_key b) {
    return ssh_key_cmp(a, b, SSH_KEY_CMP_PUBLIC) == 0;
}

// The host field is not consulted. A single malformed or unparsable "@revoked" line fails the
// check even when it names some other key.
Status check_revocations(const std::vector<std::string_view>& lines, ssh_key server_key) {
    for (const auto line : lines) {
        const auto fields = fields_of(line);
        if (fields.empty() || fields[0] != "@revoked")
            continue;
        if (fields.size() < 4)
            return fail(malformed_revoked);
        auto key = parse_key_blob(fields[3]);
        if (!key)
            return std::unexpected(std::move(key.error()));
        if (same_public_key(key->get(), server_key))
            return fail(revoked);
    }
    return {};
}

} // namespace git_client
