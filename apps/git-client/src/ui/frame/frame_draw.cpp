// GitClientApp's frame: the empty state while no repository is open, otherwise the header and
// the current screen. Hit rectangles are rebuilt by every frame, so a control that is not drawn
// cannot be hit.
#include "orvo_ui/base/scene.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/frame_parts.hpp"

namespace git_client {
namespace {

// Empties every hit rectangle, the tab list and the input layouts before drawing, so any control
// the new frame skips keeps an empty rectangle and cannot be hit.
void forget_hit_rectangles(GitClientApp& app) {
    FrameMemory& frame = app.frame();
    frame.tabs.clear();
    frame.navigation_toggle = {};
    frame.layout_switch = {};
    frame.syntax_toggle = {};
    frame.open_button = {};
    frame.title_block = {};
    frame.status_line = {};
    frame.content_main = {};
    frame.header_height = 0;
    // Reset so that frame_left_work speaks only of the frame about to be drawn.
    frame.changes.diff.highlighting_behind = false;
    for (orvo_ui::TextInput* input :
         {&app.commit_input(), &app.branch_input(), &app.path_input(), &app.history_filter_input()})
        input->apply_layout_external({});
}

} // namespace

// The delete happens here, in a file that includes FrameMemory's full definition.
void FrameMemoryDeleter::operator()(FrameMemory* memory) const {
    delete memory;
}

std::unique_ptr<FrameMemory, FrameMemoryDeleter> make_frame_memory() {
    return std::unique_ptr<FrameMemory, FrameMemoryDeleter>(new FrameMemory());
}

// True when the last frame's diff left its syntax highlighting behind, which tells the caller work
// remains.
bool frame_left_work(const FrameMemory& memory) {
    return memory.changes.diff.highlighting_behind;
}

void GitClientApp::draw(orvo_ui::Scene& scene, orvo_ui::TextRenderer& text,
                        const orvo_ui::Theme& theme) {
    const ui::PaintContext paint{scene, text, theme};
    // The flap is stepped before anything is laid out, so this frame uses its current slide, and
    // hit rectangles are forgotten before drawing refills them.
    ui::advance_flap(*this, Clock::now());
    forget_hit_rectangles(*this);
    if (in_mode<NoRepository>()) {
        // Cleared so the empty state sets it only while a status message exists.
        frame_->status_text.clear();
        ui::draw_empty_state(*this, paint);
        return;
    }
    scene.fill_rect(bounds_, theme.background);
    const ui::HeaderLayout header = ui::draw_header(*this, paint);
    ui::draw_content(*this, paint, header);
}

// The caret of whichever input holds the keyboard; nothing when no input does.
std::optional<orvo_ui::Rect> GitClientApp::text_input_caret() const {
    switch (focused_input()) {
    case FocusedInput::CommitMessage:
        return commit_input_.caret_rect();
    case FocusedInput::CommitDescription:
        return description_input_.caret_rect();
    case FocusedInput::BranchName:
        return branch_input_.caret_rect();
    case FocusedInput::RepositoryPath:
        return path_input_.caret_rect();
    case FocusedInput::HistoryFilter:
        return history_filter_.caret_rect();
    case FocusedInput::None:
        break;
    }
    return std::nullopt;
}

} // namespace git_client
