// Human labels made from machine identifiers, for action histories and menus.
#pragma once

#include <string>
#include <string_view>

namespace orvo_actions {

// Splits an identifier into words at '_', '-', '.', blanks and changes of case, and writes them
// as a sentence: "SetDiffLayout" and "set_diff_layout" become "Set diff layout". Words written
// all in capitals keep them ("HTTPServer" becomes "HTTP server"). Only ASCII letters change case.
[[nodiscard]] std::string humanize_identifier(std::string_view identifier);

} // namespace orvo_actions
