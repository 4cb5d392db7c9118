// Turns the unified diff text of one file into a FileDiff.
#pragma once

#include "repo/model.hpp"

#include <string>
#include <string_view>

namespace git_client {

// The syntax key of a path: its extension lowered, or the whole file name when it has none.
[[nodiscard]] std::string language_of(std::string_view path);
[[nodiscard]] FileDiff parse(std::string_view path, std::string_view language,
                             std::string_view text);
[[nodiscard]] FileDiff file_diff(std::string_view path, std::string_view text);
[[nodiscard]] uint32_t added_count(const FileDiff& diff);
[[nodiscard]] uint32_t deleted_count(const FileDiff& diff);

} // namespace git_client
