// Internal to orvo_ui: the system clipboard as UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace orvo_ui::detail {

[[nodiscard]] std::string clipboard_text();
void set_clipboard_text(std::string_view text);

} // namespace orvo_ui::detail
