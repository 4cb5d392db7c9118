/*
 * Parses a URL by the rules for non-special schemes in one pass over the preprocessed text. The
 * scheme runs up to the first colon; then the fragment and the query are cut off the end. What is
 * left is either an opaque path, or an authority after "//" followed by a hierarchical path whose
 * dot segments are resolved. Each component is percent-encoded with its own set, and each set
 * widens the one before it: C0 controls, then path, then userinfo.
 */
#include "ssh_transport/url_parser.hpp"

#include <arpa/inet.h>
#include <array>
#include <cctype>
#include <fmt/core.h>
#include <vector>

namespace git_client {
namespace {

bool in_c0_control_set(unsigned char c) {
    // Bytes above 0x7e count too, so every non-ASCII byte is encoded; for example, 0xC3 becomes
    // %C3.
    return c < 0x20 || c > 0x7e;
}

bool in_path_set(unsigned char c) {
    return in_c0_control_set(c) ||
           std::string_view(" \"#<>?^`{}").find(static_cast<char>(c)) != std::string_view::npos;
}

bool in_userinfo_set(unsigned char c) {
    return in_path_set(c) ||
           std::string_view("/:;=@[\\]|").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string percent_encode(std::string_view text, bool (*in_set)(unsigned char)) {
    std::string encoded;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (in_set(c))
            encoded += fmt::format("%{:02X}", c);
        else
            encoded += ch;
    }
    return encoded;
}

bool is_forbidden_host_code_point(char c) {
    // The explicit length keeps the leading NUL in the set; without it the view would be empty.
    return std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17).find(c) != std::string_view::npos;
}

// Leading and trailing C0 controls and spaces go, and so does every tab and newline.
std::string preprocess(std::string_view input) {
    // Every byte up to 0x20 counts, so NUL through space are trimmed at both ends, while inside
    // the text only tab, LF and CR are dropped.
    const auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!input.empty() && is_c0_or_space(input.front()))
        input.remove_prefix(1);
    while (!input.empty() && is_c0_or_space(input.back()))
        input.remove_suffix(1);
    std::string cleaned;
    for (const char c : input)
        if (c != '\t' && c != '\n' && c != '\r')
            cleaned += c;
    return cleaned;
}

// The shortest form with the first longest run of two or more zero pieces compressed.
std::string serialize_ipv6(const std::array<std::uint16_t, 8>& pieces) {
    // compress stays -1 unless some run of at least two zero pieces exists, because longest starts
    // at 1 and only a strictly longer run replaces it; a later run of equal length never wins.
    int compress = -1;
    int longest = 1;
    for (int start = 0; start < 8;) {
        int end = start;
        while (end < 8 && pieces[end] == 0)
            ++end;
        if (end - start > longest) {
            longest = end - start;
            compress = start;
        }
        // A non-zero piece advances by one; a zero run jumps past its end.
        start = end == start ? start + 1 : end;
    }
    std::string text;
    for (int i = 0; i < 8; ++i) {
        if (i == compress) {
            // At the start the run needs both colons, while elsewhere the previous piece has
            // already written one. For example, 1:0:0:2:0:0:0:3 compresses its second, longer run
            // and becomes 1:0:0:2::3.
            text += i == 0 ? "::" : ":";
            i += longest - 1;
            continue;
        }
        text += fmt::format("{:x}", pieces[i]);
        if (i < 7)
            text += ':';
    }
    return text;
}

std::optional<std::string> parse_ipv6(const std::string& text) {
    in6_addr address{};
    // Dotted IPv4 tails that inet_pton accepts come out here as two hex pieces.
    if (inet_pton(AF_INET6, text.c_str(), &address) != 1)
        return std::nullopt;
    std::array<std::uint16_t, 8> pieces{};
    for (int i = 0; i < 8; ++i)
        pieces[i] =
            static_cast<std::uint16_t>(address.s6_addr[2 * i] << 8 | address.s6_addr[2 * i + 1]);
    std::string bracketed = "[";
    bracketed += serialize_ipv6(pieces);
    bracketed += ']';
    return bracketed;
}

std::optional<std::string> parse_host(std::string_view text) {
    if (text.starts_with('[')) {
        if (!text.ends_with(']'))
            return std::nullopt;
        // The brackets are stripped for inet_pton and put back around the canonical form.
        return parse_ipv6(std::string(text.substr(1, text.size() - 2)));
    }
    for (const char c : text)
        if (is_forbidden_host_code_point(c))
            return std::nullopt;
    return percent_encode(text, in_c0_control_set);
}

std::optional<std::uint16_t> parse_port(std::string_view digits) {
    unsigned long value = 0;
    for (const char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        // Checked after each digit, so a long run of digits cannot overflow; 65536 fails at its
        // last digit.
        value = value * 10 + static_cast<unsigned long>(c - '0');
        if (value > 65535)
            return std::nullopt;
    }
    // Leading zeros are accepted, so "0022" gives 22.
    return static_cast<std::uint16_t>(value);
}

// The authority: credentials up to the last '@', then host and optional port.
bool parse_authority(std::string_view authority, UrlRecord& url) {
    // rfind lets the credentials themselves contain '@', which is then encoded as %40; for
    // example, "a@b@host" gives the user "a%40b".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view credentials = authority.substr(0, at);
        // Only the first colon splits the user from the password, so any later colons go into the
        // password encoded as %3A.
        const auto colon = credentials.find(':');
        url.username = percent_encode(credentials.substr(0, colon), in_userinfo_set);
        if (colon != std::string_view::npos)
            url.password = percent_encode(credentials.substr(colon + 1), in_userinfo_set);
        authority.remove_prefix(at + 1);
        // Credentials with no host after them, as in "user@", fail.
        if (authority.empty())
            return false;
    }
    bool inside_brackets = false;
    std::size_t port_colon = std::string_view::npos;
    // Colons inside brackets belong to an IPv6 literal; the first colon outside them ends the
    // host.
    for (std::size_t i = 0; i < authority.size() && port_colon == std::string_view::npos; ++i) {
        if (authority[i] == '[')
            inside_brackets = true;
        else if (authority[i] == ']')
            inside_brackets = false;
        else if (authority[i] == ':' && !inside_brackets)
            port_colon = i;
    }
    const std::string_view host_text = authority.substr(0, port_colon);
    // A port with no host, as in "//:22", fails, while an empty host without a port is accepted.
    if (port_colon != std::string_view::npos && host_text.empty())
        return false;
    url.host = parse_host(host_text);
    if (!url.host)
        return false;
    if (port_colon != std::string_view::npos) {
        const std::string_view digits = authority.substr(port_colon + 1);
        // An empty port, as in "host:", leaves the port unset.
        if (!digits.empty()) {
            url.port = parse_port(digits);
            if (!url.port)
                return false;
        }
    }
    return true;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool is_single_dot(std::string_view segment) {
    return segment == "." || equals_ignoring_case(segment, "%2e");
}

bool is_double_dot(std::string_view segment) {
    return segment == ".." || equals_ignoring_case(segment, ".%2e") ||
           equals_ignoring_case(segment, "%2e.") || equals_ignoring_case(segment, "%2e%2e");
}

// A hierarchical path: `text` starts with '/' (or is empty); dot segments are resolved.
std::string parse_hierarchical_path(std::string_view text) {
    std::vector<std::string> segments;
    if (text.empty())
        return "";
    // The leading slash is dropped. Empty segments are kept, so "/a//b" serialises unchanged and
    // "/" becomes one empty segment.
    text.remove_prefix(1);
    for (;;) {
        const auto slash = text.find('/');
        const bool last = slash == std::string_view::npos;
        const std::string segment = percent_encode(text.substr(0, slash), in_path_set);
        // ".." removes the previous segment if there is one. As the last segment, ".." or "."
        // leaves an empty segment so the path keeps its trailing slash; for example, "/a/b/.."
        // becomes "/a/".
        if (is_double_dot(segment)) {
            if (!segments.empty())
                segments.pop_back();
            if (last)
                segments.emplace_back();
        } else if (is_single_dot(segment)) {
            if (last)
                segments.emplace_back();
        } else {
            segments.push_back(segment);
        }
        if (last)
            break;
        text.remove_prefix(slash + 1);
    }
    std::string path;
    for (const auto& segment : segments) {
        path += '/';
        path += segment;
    }
    return path;
}

} // namespace

std::optional<UrlRecord> parse_url(std::string_view input) {
    const std::string text = preprocess(input);
    std::string_view rest = text;
    // A scheme must start with a letter and may then hold only letters, digits, '+', '-' and '.',
    // so "user@host:path" fails at the '@'.
    if (rest.empty() || !std::isalpha(static_cast<unsigned char>(rest.front())))
        return std::nullopt;
    UrlRecord url;
    std::size_t colon = 0;
    while (colon < rest.size() && rest[colon] != ':') {
        const auto c = static_cast<unsigned char>(rest[colon]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
        url.scheme += static_cast<char>(std::tolower(c));
        ++colon;
    }
    // Input with no colon at all has no scheme and fails.
    if (colon == rest.size())
        return std::nullopt;
    rest.remove_prefix(colon + 1);

    // The fragment is cut before the query, so a '?' after '#' belongs to the fragment.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        url.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }

    // With no slash after the scheme the path is opaque and there is no host; for example, "ssh:x"
    // gives the path "x".
    if (!rest.starts_with('/')) {
        url.path = percent_encode(rest, in_c0_control_set);
        return url;
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto path_start = rest.find('/');
        if (!parse_authority(rest.substr(0, path_start), url))
            return std::nullopt;
        rest = path_start == std::string_view::npos ? std::string_view() : rest.substr(path_start);
    }
    // A single slash without an authority, as in "ssh:/p", also gets a hierarchical path but no
    // host.
    url.path = parse_hierarchical_path(rest);
    return url;
}

} // namespace git_client
