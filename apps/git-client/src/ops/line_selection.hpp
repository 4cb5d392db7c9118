// A selection of diff lines as the window holds it (indices into a FileDiff's lines) and as a
// script names it (the numbers the diff's gutter shows), turned into the target of a line
// operation. Pure: over the FileDiff the window shows.
#pragma once

#include "core/error.hpp"
#include "ops/line_ops.hpp"
#include "repo/model.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace git_client {

// The target of `selected` (indices into diff.lines, any order; context and header lines among
// them are ignored). Fails when no added or deleted line is selected. The old path is the diff's:
// a loaded diff carries none, so a caller holding a staged rename's entry sets it from the entry,
// as for a hunk.
[[nodiscard]] Result<LinesTarget> lines_target(const FileDiff& diff,
                                               const std::vector<size_t>& selected);

// "-12" is old line 12 (a deleted line), "+14" new line 14 (an added line), "+14..16" a range;
// comma-separated, spaces allowed: "-3, +4..6". Answers ascending indices into diff.lines; refuses
// a number that is no changed line of its side, a malformed text and an empty list.
[[nodiscard]] Result<std::vector<size_t>> parse_line_numbers(const FileDiff& diff,
                                                             std::string_view text);

// The text naming the changed lines of `selected`, runs of one side joined into ranges: what
// parse_line_numbers takes back to the same lines.
[[nodiscard]] std::string line_numbers_text(const FileDiff& diff,
                                            const std::vector<size_t>& selected);

} // namespace git_client
