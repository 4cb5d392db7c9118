/*
 * Drives a launch from argv. --help prints usage; otherwise the words are parsed and the
 * application's switch handler may finish or fail the launch. After that, either one headless
 * frame is written as PNG or a window runs. Launch bundles the description, the parsed arguments
 * and the program name. It picks the window size, the application factory and the window setup for
 * both paths. The exit status is 0 on success, 1 for a failed launch and 2 for a bad command line.
 */
#include "orvo_ui/window/launcher.hpp"

#include "orvo_ui/palette/command_palette_layer.hpp"
#include "orvo_ui/runtime/gui_runtime.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/window/headless.hpp"
#include "orvo_ui/window/window.hpp"

#include <cstdio>
#include <filesystem>
#include <fmt/format.h>

namespace orvo_ui {
namespace {

constexpr Size fallback_window_size = {1280, 800};

struct Launch {
    const LaunchDescription& description;
    const LaunchArguments& arguments;
    std::string program;

    int fail(std::string_view message) const {
        std::fprintf(stderr, "%s: %.*s\n", program.c_str(), static_cast<int>(message.size()),
                     message.data());
        return 1;
    }

    [[nodiscard]] Size window_size() const {
        // --size wins over the application's default size, which wins over 1280 × 800.
        if (arguments.size())
            return *arguments.size();
        return description.default_window_size ? description.default_window_size()
                                               : fallback_window_size;
    }

    [[nodiscard]] std::unique_ptr<Application> create_application() const {
        // A scene or screenshot launch uses the scene factory when one is set, and so does a
        // launch with no plain factory. With neither factory set, the result is null and the
        // caller fails.
        const bool staged = arguments.scene() || arguments.screenshot();
        if (description.create_application_for_scene && (staged || !description.create_application))
            return description.create_application_for_scene(arguments);
        return description.create_application ? description.create_application() : nullptr;
    }

    [[nodiscard]] WindowSetup window_setup() const {
        WindowSetup setup;
        setup.title = description.application_id;
        if (description.set_up_window)
            description.set_up_window(setup);
        return setup;
    }

    int screenshot(const ScreenshotRequest& request) const {
        // UiState is created first, so Qt is started offscreen before the application is created.
        UiState ui;
        const std::unique_ptr<Application> application = create_application();
        if (!application)
            return fail("the application could not be created");
        const WindowSetup setup = window_setup();
        FrameHarness harness(ui, *application, window_size(), arguments.theme());
        if (auto written = harness.render_png(request.path); !written)
            return fail(written.error().message);
        // This is reached only after the PNG was written; a failed write has already returned 1.
        deliver_outgoing_actions(*application, setup.actions, ui.document());
        std::printf("%s: wrote screenshot to %s\n", program.c_str(), request.path.c_str());
        return 0;
    }

    [[nodiscard]] PersistedDocument open_document() const {
        if (!description.open_document)
            return {};
        auto opened = description.open_document(description.application_id);
        if (opened)
            return std::move(*opened);
        // A failing opener is reported but not fatal; the window still runs, on a default document
        // kept in memory.
        std::fprintf(stderr, "%s: settings will not be kept: %s\n", program.c_str(),
                     opened.error().message.c_str());
        return {};
    }

    int window() const {
        // The display is checked before Qt is started for a screen, so the launch fails with a
        // hint toward --screenshot.
        if (!detail::display_available())
            return fail("no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is "
                        "set); to render the window without one, use --screenshot PATH");
        detail::ensure_gui(detail::Display::Screen);
        TextRenderer text;
        PersistedDocument document = open_document();
        const std::unique_ptr<Application> application = create_application();
        if (!application)
            return fail("the application could not be created");
        const WindowSetup setup = window_setup();
        // An explicit --theme wins; otherwise the desktop theme is followed, whereas screenshots
        // fall back to light.
        const Theme theme = arguments.chosen_theme() ? Theme::named(*arguments.chosen_theme())
                                                     : detail::desktop_theme();
        CommandPaletteLayer palette(*application);
        return detail::run_window(palette, setup, window_size(), theme, document, text);
    }
};

void print_usage(const LaunchDescription& description, const std::string& program) {
    std::printf("Usage: %s [--switch VALUE]...\n\n"
                "  --scene NAME          start in a prepared scene\n"
                "  --screenshot PATH     render one frame headless to a PNG file and exit\n"
                "  --theme light|dark    colour theme\n"
                "  --size WIDTHxHEIGHT   window size in logical pixels\n",
                program.c_str());
    for (const std::string& name : description.extra_switches)
        std::printf("  %s VALUE\n", name.c_str());
    if (!description.scene_names.empty())
        std::printf("\nScenes: %s\n",
                    fmt::format("{}", fmt::join(description.scene_names, ", ")).c_str());
}

} // namespace

int run_or_exit(const LaunchDescription& description, int argc, char** argv) {
    const std::string program =
        argc > 0 ? std::filesystem::path(argv[0]).filename().string() : description.application_id;
    // argv[0] is dropped when present; with argc 0 the list is empty.
    const std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
    // The help check runs before parsing, so --help or -h anywhere prints usage even on an
    // otherwise bad command line, including when it is the value of a switch.
    for (const std::string& word : words)
        if (word == "--help" || word == "-h") {
            print_usage(description, program);
            return 0;
        }
    const auto arguments =
        LaunchArguments::parse(words, description.extra_switches, description.scene_names);
    if (!arguments) {
        std::fprintf(stderr, "%s: %s (see --help)\n", program.c_str(),
                     arguments.error().message.c_str());
        return 2;
    }
    const Launch launch{description, *arguments, program};
    // The handler runs before any application exists; Finished ends the launch with 0, with no
    // window or screenshot.
    if (description.handle_launch_switches) {
        const auto outcome = description.handle_launch_switches(*arguments);
        if (!outcome)
            return launch.fail(outcome.error().message);
        if (*outcome == LaunchSwitchOutcome::Finished)
            return 0;
    }
    if (const auto& request = arguments->screenshot())
        return launch.screenshot(*request);
    return launch.window();
}

} // namespace orvo_ui
