// Short "how long ago" texts for commit times.
#pragma once

#include <cstdint>
#include <string>

namespace orvo_ui {

// Text for a number of seconds elapsed ("just now", "5 min ago", "2 hr ago", "yesterday",
// "3 days ago", "1 week ago", "4 months ago", "2 years ago"). Negative values (a clock that
// runs behind a commit) read as "just now".
[[nodiscard]] std::string relative_time(int64_t seconds_elapsed);

} // namespace orvo_ui
