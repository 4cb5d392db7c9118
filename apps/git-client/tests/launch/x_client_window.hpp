// The built client's window on a virtual X server of its own, 1280 × 800 logical pixels at a
// scale factor of exactly 1, driven with xdotool and read back from the server's framebuffer.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "support/test_repo.hpp"
#include "x_framebuffer.hpp"
#include "x_session.hpp"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace git_client::testing {

class XClientWindow {
  public:
    explicit XClientWindow(std::filesystem::path dir)
        : dir_(std::move(dir)), screen_(dir_ / "Xvfb_screen0") {}

    // Starts the server and the client (with `environment`, "NAME=value", and the light theme),
    // and finds the window: the reason it could not, or nothing.
    [[nodiscard]] std::string start(const std::vector<std::string>& environment) {
        const char* binary = std::getenv("GIT_CLIENT_BINARY");
        if (!binary)
            return "GIT_CLIENT_BINARY names the built client";
        const int number = free_display();
        if (number < 0)
            return "no free display number";
        display_ = ":" + std::to_string(number);
        // 1440 × 960 pixels at 96 dpi is a whole number of millimetres, so the server reports
        // exactly 96 dpi and the window's scale factor is exactly 1.
        server_ = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", display_, "-screen", "0", "1440x960x24", "-dpi", "96",
                                     "-fbdir", dir_.string(), "-nolisten", "tcp"},
            environment_with({}), dir_ / "xvfb.log");
        if (!server_->started())
            return "Xvfb is part of the development packages";
        if (!wait_for([&] { return display_up(*server_, number) && screen_.refresh(); }))
            return "the X server did not come up";

        std::vector<std::string> client_environment = environment;
        client_environment.push_back("DISPLAY=" + display_);
        client_ = std::make_unique<Child>(
            std::vector<std::string>{binary, "--theme", "light", "--size", "1280x800"},
            environment_with(client_environment), dir_ / "client.log");
        const CommandResult found =
            xdotool({"search", "--sync", "--onlyvisible", "--name", "^Git Client$"});
        if (found.status != 0)
            return "no window titled Git Client: " + found.out;
        window_ = found.out.substr(0, found.out.find('\n'));

        const CommandResult geometry = xdotool({"getwindowgeometry", "--shell", window_});
        if (geometry.status != 0)
            return geometry.out;
        std::map<std::string, double> values;
        std::istringstream lines(geometry.out);
        for (std::string line; std::getline(lines, line);)
            if (const size_t equals = line.find('='); equals != std::string::npos)
                values[line.substr(0, equals)] = std::strtod(line.c_str() + equals + 1, nullptr);
        if (values["WIDTH"] != 1280)
            return "at 96 dpi a logical pixel is a screen pixel, but the window is " +
                   std::to_string(values["WIDTH"]) + " wide";
        origin_ = {values["X"], values["Y"]};
        return {};
    }

    // Runs xdotool on the server's display, bounded in time.
    CommandResult xdotool(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv = {"env", "DISPLAY=" + display_, "timeout", "20", "xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return run_command(dir_, argv);
    }

    // A point of the window (logical pixels) on the screen.
    [[nodiscard]] std::vector<std::string> screen_position(orvo_ui::Point at) const {
        return {std::to_string(static_cast<int>(origin_.x + at.x)),
                std::to_string(static_cast<int>(origin_.y + at.y))};
    }

    // Polls the framebuffer until the line `dy` below the top of `rect` is filled with `colour`.
    [[nodiscard]] bool wait_for_fill(const orvo_ui::Rect& rect, double dy, orvo_ui::Color colour) {
        return wait_for(
            [&] { return screen_.refresh() && screen_.line_filled(origin_, rect, dy, colour); });
    }

    [[nodiscard]] Framebuffer& screen() { return screen_; }
    [[nodiscard]] orvo_ui::Point origin() const { return origin_; }
    [[nodiscard]] const std::string& window() const { return window_; }
    [[nodiscard]] bool client_running() const { return client_ && client_->running(); }

  private:
    std::filesystem::path dir_;
    std::string display_;
    Framebuffer screen_;
    // Declared after the server, the client is ended before the server it draws on.
    std::unique_ptr<Child> server_;
    std::unique_ptr<Child> client_;
    std::string window_;
    orvo_ui::Point origin_;
};

} // namespace git_client::testing
