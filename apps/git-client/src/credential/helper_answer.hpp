// Reading what a credential helper answered to "get".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace git_client {

// Takes the user name and password lines of a helper's answer, up to its first empty line; what
// is known already stays.
void take_answer(std::string_view answer, std::optional<std::string>& username,
                 std::optional<std::string>& password);

} // namespace git_client
