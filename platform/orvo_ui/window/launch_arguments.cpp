/*
 * Parses a launch command line into a map from each switch name to its last value. It then checks
 * and converts the framework's own switches: --scene against the known names, --screenshot into a
 * file request, --theme into a theme name and --size into a logical size. The first failure ends
 * the parse with a one-sentence LaunchFailure.
 */
#include "orvo_ui/window/launch_arguments.hpp"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>

namespace orvo_ui {
namespace {

constexpr std::string_view framework_switches[] = {"--scene", "--screenshot", "--theme", "--size"};
constexpr int largest_side = 16384;

bool known(std::string_view name, std::span<const std::string> extra_switches) {
    return std::ranges::find(framework_switches, name) != std::end(framework_switches) ||
           std::ranges::find(extra_switches, name) != extra_switches.end();
}

// from_chars takes no leading sign or space, and the whole text must be consumed. So "12px", " 12"
// and "+12" fail, while "0" and "16385" fall outside 1 to largest_side.
std::optional<int> side_from_text(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > largest_side)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Size> size_from_text(std::string_view text) {
    // The text splits at the first 'x'. "1280x800" gives 1280 and 800, while "1280x800x2" fails
    // because "800x2" is not a whole number.
    const size_t cross = text.find('x');
    if (cross == std::string_view::npos)
        return std::nullopt;
    const auto width = side_from_text(text.substr(0, cross));
    const auto height = side_from_text(text.substr(cross + 1));
    if (!width || !height)
        return std::nullopt;
    return Size{static_cast<double>(*width), static_cast<double>(*height)};
}

std::expected<LaunchArguments, LaunchFailure>
LaunchArguments::parse(std::span<const std::string> arguments,
                       std::span<const std::string> extra_switches,
                       std::span<const std::string> scene_names) {
    LaunchArguments parsed;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Each argument is either a switch or the value after one, so a stray word such as a
        // misplaced value is an error.
        if (!argument.starts_with("--"))
            return std::unexpected(
                LaunchFailure{fmt::format("unexpected argument \"{}\"", argument)});
        const size_t equals = argument.find('=');
        // The name is the text before the first '=', or the whole argument when there is none:
        // "--theme=dark" gives "--theme".
        const std::string name(argument.substr(0, equals));
        if (!known(name, extra_switches))
            return std::unexpected(LaunchFailure{fmt::format("unknown switch {}", name)});
        std::string value;
        if (equals != std::string_view::npos)
            value = argument.substr(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else
            return std::unexpected(LaunchFailure{fmt::format("{} needs a value", name)});
        parsed.values_[name] = std::move(value);
    }

    // Only the scene is checked against scene_names, and an empty list accepts any scene.
    if (const auto scene = parsed.scene();
        scene && !scene_names.empty() &&
        std::ranges::find(scene_names, *scene) == scene_names.end())
        return std::unexpected(LaunchFailure{fmt::format("unknown scene \"{}\" (known scenes: {})",
                                                         *scene, fmt::join(scene_names, ", "))});
    if (const auto path = parsed.value_of("--screenshot")) {
        // "--screenshot=" with nothing after it is refused here; empty theme or size text fails in
        // its own converter.
        if (path->empty())
            return std::unexpected(LaunchFailure{"--screenshot needs a file path"});
        parsed.screenshot_ = ScreenshotRequest{*path};
    }
    if (const auto theme = parsed.value_of("--theme")) {
        parsed.theme_ = theme_name_from_text(*theme);
        if (!parsed.theme_)
            return std::unexpected(
                LaunchFailure{fmt::format("--theme must be light or dark, not \"{}\"", *theme)});
    }
    if (const auto size = parsed.value_of("--size")) {
        parsed.size_ = size_from_text(*size);
        if (!parsed.size_)
            return std::unexpected(LaunchFailure{
                fmt::format("--size must be WIDTHxHEIGHT such as 1280x800, not \"{}\"", *size)});
    }
    return parsed;
}

std::optional<std::string> LaunchArguments::value_of(std::string_view name) const {
    const auto found = values_.find(name);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

} // namespace orvo_ui
