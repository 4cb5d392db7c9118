/*
 * Reads the environment for the demonstration switch and the repository path.
 */
#include "launch/environment.hpp"

#include <cstdlib>
#include <filesystem>

namespace git_client {

bool sample_requested() {
    return env_flag("GIT_CLIENT_SAMPLE");
}

std::string repository_path_from_environment() {
    // A present variable is returned as it stands, even when empty.
    if (const char* repo = std::getenv("GIT_CLIENT_REPO"))
        return repo;
    std::error_code error;
    const auto cwd = std::filesystem::current_path(error);
    // The non-throwing overload falls back to "." when the current directory cannot be read.
    return error ? std::string(".") : cwd.string();
}

} // namespace git_client
