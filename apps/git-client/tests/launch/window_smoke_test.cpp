// The real window under a virtual X server: a key press reaches the application, and the
// History tab is drawn selected. The window is read back from the server's framebuffer file, at
// the tab rectangle that the header layout computes.
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "support/sandbox.hpp"
#include "ui/frame/frame_parts.hpp"
#include "x_client_window.hpp"

#include <gtest/gtest.h>

namespace git_client::testing {
namespace {

// True when the pill of a selected tab is drawn along a line just inside its top edge (above the
// label), across the middle of the tab.
bool tab_selected(const Framebuffer& screen, orvo_ui::Point window, const orvo_ui::Rect& tab) {
    return screen.line_filled(window, tab, 5, orvo_ui::Theme::light().accent);
}

TEST(WindowSmoke, KeyTwoSelectsTheHistoryTab) {
    XClientWindow x(make_temp_dir("xvfb"));
    const std::string failure = x.start({"GIT_CLIENT_SAMPLE=1"});
    ASSERT_EQ(failure, "");
    Framebuffer& screen = x.screen();
    const orvo_ui::Point origin = x.origin();

    orvo_ui::TextRenderer text;
    const ui::HeaderLayout header =
        ui::header_layout({0, 0, 1280, 800}, false, ui::measure_header(text, 1280));
    const orvo_ui::Rect& changes = header.tabs[0];
    const orvo_ui::Rect& history = header.tabs[1];

    ASSERT_TRUE(wait_for([&] { return screen.refresh() && tab_selected(screen, origin, changes); }))
        << "the window never showed the Changes tab selected";
    EXPECT_FALSE(tab_selected(screen, origin, history));

    ASSERT_EQ(x.xdotool({"windowfocus", "--sync", x.window()}).status, 0);
    ASSERT_EQ(x.xdotool({"key", "2"}).status, 0);
    EXPECT_TRUE(wait_for([&] { return screen.refresh() && tab_selected(screen, origin, history); }))
        << "History was not selected after the key 2";
    EXPECT_FALSE(tab_selected(screen, origin, changes));
    EXPECT_TRUE(x.client_running());
}

} // namespace
} // namespace git_client::testing
