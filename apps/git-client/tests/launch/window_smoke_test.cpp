// The real window under a virtual X server: a key press reaches the application, and the
// History tab is drawn selected. The window is read back from the server's framebuffer file, at
// the tab rectangle that the header layout computes.
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "support/sandbox.hpp"
#include "support/test_repo.hpp"
#include "ui/frame/frame_parts.hpp"
#include "x_session.hpp"

#include <array>
#include <bit>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sstream>

namespace git_client::testing {
namespace {

// The pixels of an X server's screen as Xvfb keeps them in its -fbdir file (XWD format).
class Framebuffer {
  public:
    explicit Framebuffer(std::filesystem::path file) : file_(std::move(file)) {}

    // Reads the file again; false while it is not complete.
    bool refresh() {
        std::ifstream in(file_, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
        if (bytes_.size() < 100)
            return false;
        header_size_ = field(0);
        bits_per_pixel_ = field(44);
        bytes_per_line_ = field(48);
        masks_ = {field(56), field(60), field(64)};
        pixels_ = header_size_ + 12 * size_t{field(76)};
        lsb_first_ = field(28) == 0;
        return bits_per_pixel_ == 32 && bytes_.size() >= pixels_ + bytes_per_line_ * field(20);
    }

    [[nodiscard]] orvo_ui::Color at(int x, int y) const {
        const size_t at = pixels_ + static_cast<size_t>(y) * bytes_per_line_ + size_t(x) * 4;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const uint32_t byte = static_cast<unsigned char>(bytes_[at + i]);
            value |= lsb_first_ ? byte << (8 * i) : byte << (8 * (3 - i));
        }
        const auto channel = [value](uint32_t mask) {
            return static_cast<uint8_t>((value & mask) >> std::countr_zero(mask));
        };
        return {channel(masks_[0]), channel(masks_[1]), channel(masks_[2]), 255};
    }

  private:
    [[nodiscard]] uint32_t field(size_t offset) const {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes_[offset + i]);
        return value;
    }

    std::filesystem::path file_;
    std::string bytes_;
    uint32_t header_size_ = 0;
    uint32_t bits_per_pixel_ = 0;
    uint32_t bytes_per_line_ = 0;
    std::array<uint32_t, 3> masks_{};
    size_t pixels_ = 0;
    bool lsb_first_ = true;
};

// True when the pill of a selected tab is drawn along a line just inside its top edge (above the
// label), across the middle of the tab.
bool tab_selected(const Framebuffer& screen, orvo_ui::Point window, const orvo_ui::Rect& tab) {
    const orvo_ui::Color accent = orvo_ui::Theme::light().accent;
    const int y = static_cast<int>(window.y + tab.top() + 5);
    const int from = static_cast<int>(window.x + tab.left() + tab.w * 0.2);
    const int to = static_cast<int>(window.x + tab.right() - tab.w * 0.2);
    for (int x = from; x < to; ++x)
        if (screen.at(x, y) != accent)
            return false;
    return true;
}

std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST(WindowSmoke, KeyTwoSelectsTheHistoryTab) {
    const char* binary = std::getenv("GIT_CLIENT_BINARY");
    ASSERT_TRUE(binary) << "GIT_CLIENT_BINARY names the built client";
    const auto dir = make_temp_dir("xvfb");
    const int number = free_display();
    ASSERT_GE(number, 0);
    const std::string display = ":" + std::to_string(number);

    // 1440 × 960 pixels at 96 dpi is a whole number of millimetres, so the server reports
    // exactly 96 dpi and the window's scale factor is exactly 1.
    const Child server({"Xvfb", display, "-screen", "0", "1440x960x24", "-dpi", "96", "-fbdir",
                        dir.string(), "-nolisten", "tcp"},
                       environment_with({}), dir / "xvfb.log");
    ASSERT_TRUE(server.started()) << "Xvfb is part of the development packages";
    Framebuffer screen(dir / "Xvfb_screen0");
    ASSERT_TRUE(wait_for([&] { return display_up(server, number) && screen.refresh(); }))
        << "the X server did not come up";

    const Child client({binary, "--theme", "light", "--size", "1280x800"},
                       environment_with({"DISPLAY=" + display, "GIT_CLIENT_SAMPLE=1"}),
                       dir / "client.log");
    const auto xdotool = [&](std::vector<std::string> arguments) {
        std::vector<std::string> argv = {"env", "DISPLAY=" + display, "timeout", "20", "xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return run_command(dir, argv);
    };
    const CommandResult found =
        xdotool({"search", "--sync", "--onlyvisible", "--name", "^Git Client$"});
    ASSERT_EQ(found.status, 0) << "no window titled Git Client: " << found.out;
    const std::string window = first_line(found.out);

    const CommandResult geometry = xdotool({"getwindowgeometry", "--shell", window});
    ASSERT_EQ(geometry.status, 0) << geometry.out;
    std::map<std::string, double> values;
    std::istringstream lines(geometry.out);
    for (std::string line; std::getline(lines, line);)
        if (const size_t equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = std::strtod(line.c_str() + equals + 1, nullptr);
    ASSERT_EQ(values["WIDTH"], 1280) << "at 96 dpi a logical pixel is a screen pixel";
    const orvo_ui::Point origin{values["X"], values["Y"]};

    orvo_ui::TextRenderer text;
    const ui::HeaderLayout header =
        ui::header_layout({0, 0, 1280, 800}, false, ui::measure_header(text, 1280));
    const orvo_ui::Rect& changes = header.tabs[0];
    const orvo_ui::Rect& history = header.tabs[1];

    ASSERT_TRUE(wait_for([&] { return screen.refresh() && tab_selected(screen, origin, changes); }))
        << "the window never showed the Changes tab selected";
    EXPECT_FALSE(tab_selected(screen, origin, history));

    ASSERT_EQ(xdotool({"windowfocus", "--sync", window}).status, 0);
    ASSERT_EQ(xdotool({"key", "2"}).status, 0);
    EXPECT_TRUE(wait_for([&] { return screen.refresh() && tab_selected(screen, origin, history); }))
        << "History was not selected after the key 2";
    EXPECT_FALSE(tab_selected(screen, origin, changes));
    EXPECT_TRUE(client.running());
}

} // namespace
} // namespace git_client::testing
