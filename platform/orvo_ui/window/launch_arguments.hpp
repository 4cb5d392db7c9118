// The command line of a launch: the framework's switches (--scene, --screenshot, --theme,
// --size) and the application's extra switches, each taking one value ("--name value" or
// "--name=value").
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "orvo_ui/widgets/theme.hpp"

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvo_ui {

// Why a launch cannot go on: one short English sentence.
struct LaunchFailure {
    std::string message;
    bool operator==(const LaunchFailure&) const = default;
};

// --screenshot PATH: render one frame of the window headless to a PNG file and end.
struct ScreenshotRequest {
    std::filesystem::path path;
    bool operator==(const ScreenshotRequest&) const = default;
};

class LaunchArguments {
  public:
    // Parses the arguments after the program name. Scene names are checked against the known
    // ones unless that list is empty.
    [[nodiscard]] static std::expected<LaunchArguments, LaunchFailure>
    parse(std::span<const std::string> arguments, std::span<const std::string> extra_switches,
          std::span<const std::string> scene_names);

    // The value given to a switch, named with its dashes ("--stage-commit"); the last one wins
    // when a switch is repeated.
    [[nodiscard]] std::optional<std::string> value_of(std::string_view name) const;

    [[nodiscard]] std::optional<std::string> scene() const { return value_of("--scene"); }
    [[nodiscard]] const std::optional<ScreenshotRequest>& screenshot() const { return screenshot_; }
    // The theme asked for with --theme, if any.
    [[nodiscard]] const std::optional<ThemeName>& chosen_theme() const { return theme_; }
    // The theme for headless frames: the chosen one, else light.
    [[nodiscard]] ThemeName theme() const { return theme_.value_or(ThemeName::Light); }
    // The window size asked for with --size WIDTHxHEIGHT, if any.
    [[nodiscard]] const std::optional<Size>& size() const { return size_; }

  private:
    std::map<std::string, std::string, std::less<>> values_;
    std::optional<ScreenshotRequest> screenshot_;
    std::optional<ThemeName> theme_;
    std::optional<Size> size_;
};

// "1280x800" → 1280 × 800. Each side a whole number from 1 to 16384.
[[nodiscard]] std::optional<Size> size_from_text(std::string_view text);

} // namespace orvo_ui
