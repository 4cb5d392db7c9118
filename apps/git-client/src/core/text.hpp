// Text helpers shared by the repository model and the operations.
#pragma once

#include <string>
#include <string_view>

namespace git_client {

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);
// Replaces every invalid UTF-8 sequence by U+FFFD.
[[nodiscard]] std::string to_utf8_lossy(std::string_view bytes);
[[nodiscard]] std::string_view trim(std::string_view text);
// Whether `part` occurs in `text`, ASCII letters compared without their case; an empty part
// occurs everywhere.
[[nodiscard]] bool contains_ignoring_case(std::string_view text, std::string_view part);
// The text without its last UTF-8 character (a broken sequence counts as one byte).
[[nodiscard]] std::string_view without_last_character(std::string_view text);
// The first 7 characters of a hexadecimal object id.
[[nodiscard]] std::string short_id(std::string_view hex);

} // namespace git_client
