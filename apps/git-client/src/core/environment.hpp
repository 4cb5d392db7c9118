// Reading the client's environment variables: values are UTF-8 text, and a value that is not
// valid UTF-8 counts as unset (except where only presence matters).
#pragma once

#include <optional>
#include <string>

namespace git_client {

[[nodiscard]] std::optional<std::string> env_text(const char* name);
[[nodiscard]] bool env_present(const char* name);
// Set, non-empty and not "0".
[[nodiscard]] bool env_flag(const char* name);

} // namespace git_client
