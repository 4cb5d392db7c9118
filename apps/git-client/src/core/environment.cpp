/*
 * Reads environment variables; text and flags treat a non-UTF-8 value as unset, while presence
 * ignores the value.
 */
#include "core/environment.hpp"

#include "core/text.hpp"

#include <cstdlib>

namespace git_client {

std::optional<std::string> env_text(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !is_valid_utf8(value))
        return std::nullopt;
    return std::string(value);
}

bool env_present(const char* name) {
    return std::getenv(name) != nullptr;
}

bool env_flag(const char* name) {
    const auto value = env_text(name);
    // An empty value or "0" counts as off.
    return value && !value->empty() && *value != "0";
}

} // namespace git_client
