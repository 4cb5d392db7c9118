/*
 * Parses the --semantics command line into a request: scene, window size, theme and an ordered
 * list of scripted actions. It then builds the application for that scene and hands it to the
 * semantics command, which writes to standard output. The command also gets the user's persisted
 * view settings and the window's setting handlers. A malformed command line exits with 2 before
 * the environment is prepared or any application is built.
 */
#include "launch/semantics_switch.hpp"

#include "app/git_client_app.hpp"
#include "launch/app_factory.hpp"
#include "launch/launch_description.hpp"
#include "ui/accessibility/semantics_dump.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace git_client {
namespace {

// Each field keeps its default when its switch is absent. Actions keep command-line order as
// "activate:ID" or "set-text:VALUE" strings.
struct SemanticsRequest {
    std::optional<std::string> scene;
    int width = 1280;
    int height = 800;
    std::string theme = "light";
    std::vector<std::string> actions;
};

// Splits at the first 'x', so "1024x768" gives 1024 and 768. A side that is not a number, such as
// the empty tail of "1024x", makes stoi throw and is reported as false. So is a zero or negative
// side.
bool parse_size(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    try {
        width = std::stoi(std::string(text.substr(0, x)));
        height = std::stoi(std::string(text.substr(x + 1)));
    } catch (...) {
        return false;
    }
    return width > 0 && height > 0;
}

std::optional<SemanticsRequest> parse(const std::vector<std::string_view>& arguments) {
    SemanticsRequest request;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // The --semantics switch may stand anywhere, even more than once, and is skipped each
        // time.
        if (argument == "--semantics")
            continue;
        const bool takes_value = argument == "--activate" || argument == "--set-text" ||
                                 argument == "--scene" || argument == "--size" ||
                                 argument == "--theme";
        // Every other argument must be one of the five value-taking switches with a value after
        // it. A bare word, an unknown switch or a switch in last position ends the parse.
        if (!takes_value || i + 1 >= arguments.size()) {
            std::fprintf(stderr, "git-client: --semantics does not take %.*s\n",
                         static_cast<int>(argument.size()), argument.data());
            return std::nullopt;
        }
        // The increment consumes the value, so the loop resumes after it.
        const std::string value(arguments[++i]);
        if (argument == "--activate") {
            request.actions.push_back("activate:" + value);
        } else if (argument == "--set-text") {
            request.actions.push_back("set-text:" + value);
        } else if (argument == "--scene") {
            // A repeated --scene, --theme or --size keeps its last value. Repeated --activate and
            // --set-text all run, in order.
            request.scene = value;
        } else if (argument == "--theme") {
            request.theme = value;
        } else if (!parse_size(value, request.width, request.height)) {
            std::fprintf(stderr, "git-client: --size wants WIDTHxHEIGHT, not %s\n", value.c_str());
            return std::nullopt;
        }
    }
    return request;
}

// The user's view settings and the window's handler of the setting actions, so that a switch
// activated here takes effect and is kept as a press in the window would be.
ui::SemanticsSettings window_settings() {
    // The window setup runs only to collect its action handlers. The persisted document is opened
    // under the application id.
    const orvo_ui::LaunchDescription description = launch_description();
    orvo_ui::WindowSetup setup;
    description.set_up_window(setup);
    auto document = description.open_document(description.application_id);
    // Without a document the handlers are still returned, so the scripted activations still
    // dispatch.
    if (!document) {
        std::fprintf(stderr, "git-client: settings will not be kept: %s\n",
                     document.error().message.c_str());
        return {{}, std::move(setup.actions)};
    }
    return {std::move(*document), std::move(setup.actions)};
}

} // namespace

bool semantics_requested(const std::vector<std::string_view>& arguments) {
    // The switch is found at any position, not only first.
    return std::ranges::find(arguments, "--semantics") != arguments.end();
}

int run_semantics_switch(const std::vector<std::string_view>& arguments) {
    const auto request = parse(arguments);
    if (!request)
        return 2;
    // Reached only after a successful parse, so bad arguments leave the environment untouched.
    prepare_environment(false);
    auto app = create_application_for_scene(request->scene);
    return ui::run_semantics_command(*app, request->actions, request->width, request->height,
                                     request->theme, std::cout, window_settings());
}

} // namespace git_client
