// The working tree cut in two halves, so that its comparison with the index can run on two cores
// as git's own status does: every path lies below exactly one of the literal paths listed.
#pragma once

#include <git2.h>
#include <optional>
#include <string>
#include <vector>

namespace git_client {

// Below this many index entries one comparison is as quick as starting a second.
inline constexpr size_t min_entries_to_split = 2048;

struct WorkdirHalves {
    std::vector<std::string> first;
    std::vector<std::string> second;
};

// Splits at the index's middle entry: at each directory on its way, the names (of the index and
// of the working tree) before it go to the first half, the rest to the second; the way goes down
// while the directory holds more than a quarter of the index. Nothing for a small index or one
// that cannot be split.
[[nodiscard]] std::optional<WorkdirHalves> split_workdir(git_index* index,
                                                         const std::string& workdir);

} // namespace git_client
