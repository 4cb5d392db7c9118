/*
 * Turns a count of elapsed seconds into a short "ago" text by testing thresholds in rising order;
 * each branch divides by its unit, truncating toward zero.
 */
#include "orvo_ui/base/relative_time.hpp"

#include <fmt/format.h>

namespace orvo_ui {
namespace {

constexpr int64_t minute = 60;
constexpr int64_t hour = 60 * minute;
constexpr int64_t day = 24 * hour;
constexpr int64_t week = 7 * day;
constexpr int64_t month = 30 * day;
constexpr int64_t year = 365 * day;

std::string counted(int64_t count, const char* one, const char* many) {
    return fmt::format("{} {} ago", count, count == 1 ? one : many);
}

} // namespace

std::string relative_time(int64_t seconds) {
    if (seconds < minute)
        return "just now";
    if (seconds < hour)
        return fmt::format("{} min ago", seconds / minute);
    if (seconds < day)
        return fmt::format("{} hr ago", seconds / hour);
    // From 24 up to 48 hours (90000 seconds, say) reads as "yesterday" rather than "1 day ago".
    if (seconds < 2 * day)
        return "yesterday";
    if (seconds < week)
        return counted(seconds / day, "day", "days");
    if (seconds < month)
        return counted(seconds / week, "week", "weeks");
    // Months count as 30 days, so 364 days gives 364 / 30 = 12, "12 months ago", until the year
    // branch takes over at 365.
    if (seconds < year)
        return counted(seconds / month, "month", "months");
    return counted(seconds / year, "year", "years");
}

} // namespace orvo_ui
