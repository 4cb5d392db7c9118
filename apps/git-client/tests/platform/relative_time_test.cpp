/*
 * Checks that relative_time turns an age in seconds into a short phrase that steps through
 * minutes, hours, yesterday, days, weeks, months and years, with negative ages and ages under a
 * minute reading "just now".
 */
#include "orvo_ui/base/relative_time.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RelativeTime, ReadsLikeAPerson) {
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {-30, "just now"},
        {0, "just now"},
        {59, "just now"},
        {60, "1 min ago"},
        {5 * 60 + 10, "5 min ago"},
        {3599, "59 min ago"},
        {3600, "1 hr ago"},
        {2 * 3600, "2 hr ago"},
        {86399, "23 hr ago"},
        {86400, "yesterday"},
        {2 * 86400, "2 days ago"},
        {3 * 86400, "3 days ago"},
        {7 * 86400, "1 week ago"},
        {20 * 86400, "2 weeks ago"},
        {45 * 86400, "1 month ago"},
        {400 * 86400, "1 year ago"},
        {INT64_MAX, "292471208677 years ago"},
    };
    // The second count is streamed on failure so the boundary that broke is named.
    for (const auto& c : cases)
        EXPECT_EQ(orvo_ui::relative_time(c.seconds), c.text) << c.seconds;
}

} // namespace
