#include "http_transport/www_authenticate.hpp"

#include <string_view>
#include <utility>

namespace git_client {
namespace {

// The comma-separated elements of one header value. Commas inside double quotes do not split,
// a backslash inside quotes escapes the next character, and an element whose quote never
// closes is dropped.
std::vector<std::string> challenge_elements(std::string_view value) {
    std::vector<std::string> elements;
    std::string element;
    bool quoted = false;
    bool escaped = false;
    for (const char c : value) {
        if (quoted) {
            element += c;
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                quoted = false;
        } else if (c == ',') {
            elements.push_back(std::exchange(element, {}));
        } else {
            quoted = c == '"';
            element += c;
        }
    }
    if (!quoted)
        elements.push_back(std::move(element));
    return elements;
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> found;
    std::size_t start = text.find_first_not_of(" \t");
    while (start != std::string_view::npos) {
        const std::size_t end = text.find_first_of(" \t", start);
        found.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        start = text.find_first_not_of(" \t", end);
    }
    return found;
}

bool is_basic(std::string_view word) {
    constexpr std::string_view basic = "basic";
    if (word.size() != basic.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((word[i] | 0x20) != basic[i])
            return false;
    return true;
}

// "Basic" as the scheme of a challenge, not an auth-param named "basic" ("basic =x").
bool is_basic_challenge(std::string_view element) {
    const auto found = words(element);
    return !found.empty() && is_basic(found[0]) && (found.size() < 2 || !found[1].starts_with('='));
}

} // namespace

bool offers_basic_authentication(const std::vector<std::string>& header_values) {
    for (const std::string& value : header_values)
        for (const std::string& element : challenge_elements(value))
            if (is_basic_challenge(element))
                return true;
    return false;
}

} // namespace git_client
