// The launch's reading of the environment: the demonstration switch and the repository path.
#pragma once

#include "core/environment.hpp"

#include <string>

namespace git_client {

// The demonstration repository is asked for through GIT_CLIENT_SAMPLE.
[[nodiscard]] bool sample_requested();

// GIT_CLIENT_REPO, else the current directory, else ".". A present variable is the path byte for
// byte, UTF-8 or not: the current directory is a different repository, and working there instead
// would stage and commit the wrong files.
[[nodiscard]] std::string repository_path_from_environment();

} // namespace git_client
