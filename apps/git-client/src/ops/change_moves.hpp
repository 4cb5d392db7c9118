// Moving some changes of one file between HEAD, the index and the working tree, as the window
// showed them: the file's diff is made again the way the window's was (repo/shown_diff), and when
// a hunk found there is not the one shown, nothing is written. The hunk and the line operations
// are this one move with their own choice of lines. Only lines move: a change of the file's mode
// stays where it is.
#pragma once

#include "core/error.hpp"
#include "ops/hunk_patch.hpp"
#include "repo/shown_hunk.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace git_client {

enum class ChangeMove : uint8_t { Stage, Unstage, Discard };

struct ChangeRequest {
    std::string path;
    // A staged rename's old path: the staged diff pairs the two sides as the window showed them.
    std::optional<std::string> old_path;
    // Every hunk the choice rests on, as shown; each must be found as it was.
    std::vector<ShownHunk> shown;
    // The changes taken onto the older side of the made diff (the index when staging, HEAD when
    // unstaging, the index when discarding): the moved ones when staging, all the others when
    // unstaging or discarding.
    TakeLine take;
    // Staging any part of an untracked or newly added file stages the whole file, as a press on
    // one of its hunks does.
    bool stage_new_file_whole = false;
    // What is moved, for the failure's text: "hunk 2", "lines of hunks 0, 3".
    std::string what;
};

// Writes the index (staging, unstaging) or the working tree (discarding) and nothing else.
[[nodiscard]] Status move_changes(const std::string& repo_path, const ChangeRequest& request,
                                  ChangeMove move);

} // namespace git_client
