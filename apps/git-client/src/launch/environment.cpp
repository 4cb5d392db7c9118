#include "launch/environment.hpp"

#include "core/text.hpp"

#include <cstdlib>
#include <filesystem>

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
    return value && !value->empty() && *value != "0";
}

bool sample_requested() {
    return env_flag("GIT_CLIENT_SAMPLE");
}

std::string repository_path_from_environment() {
    if (auto repo = env_text("GIT_CLIENT_REPO"))
        return *repo;
    std::error_code error;
    const auto cwd = std::filesystem::current_path(error);
    return error ? std::string(".") : cwd.string();
}

} // namespace git_client
