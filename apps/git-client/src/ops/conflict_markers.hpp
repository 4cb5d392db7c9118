// Whether a conflicted file still carries the markers of the merge that left it conflicted:
// staging it then would record them as its content.
#pragma once

#include <string>
#include <string_view>

namespace git_client {

// A line of `text` begins a conflict marker as git's whitespace check reads one: seven '<', '='
// or '>' followed by white space or the end of the text ("<<<<<<< ours", "=======",
// ">>>>>>> theirs").
[[nodiscard]] bool text_has_conflict_markers(std::string_view text);

// The working-tree file `path` (repository-relative) of the repository at or above `repo_path`
// has conflict markers; false when it cannot be read.
[[nodiscard]] bool has_conflict_markers(const std::string& repo_path, const std::string& path);

} // namespace git_client
