// What the Changes pane and its diff view remember between frames: the hit lists that presses
// are resolved against, the pointer's hover and the metrics of the last frame.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "repo/model.hpp"
#include "ui/changes/changes_metrics.hpp"
#include "ui/diff/diff_view_memory.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace git_client::ui {

// The kinds of the pane hit list; the values are the kinds' stable numbers.
enum class PaneHitKind : uint8_t {
    Row = 0,               // select the row's change
    RowButton = 1,         // stage or unstage that one file
    StageAll = 2,          // in the Unstaged and Untracked headers
    UnstageAll = 3,        // in the Staged header
    Commit = 4,            // only while the button is enabled
    CommitInput = 5,       // focus the commit message input
    AmendToggle = 6,       // amend the last commit, or stop amending
    CommitDescription = 7, // focus the commit description input
};

struct PaneHit {
    PaneHitKind kind = PaneHitKind::Row;
    ChangeArea area = ChangeArea::Staged;
    size_t index = 0;
    orvo_ui::Rect rect;

    bool operator==(const PaneHit&) const = default;
};

enum class HunkButtonKind : uint8_t { Toggle = 0, Discard = 1 };

struct HunkButton {
    size_t hunk = 0;
    orvo_ui::Rect rect;
    HunkButtonKind kind = HunkButtonKind::Toggle;

    bool operator==(const HunkButton&) const = default;
};

// The file bar's move or discard of the lines chosen in the diff.
struct LinesButton {
    orvo_ui::Rect rect;
    HunkButtonKind kind = HunkButtonKind::Toggle;

    bool operator==(const LinesButton&) const = default;
};

struct ChangesMemory {
    // --- rebuilt by every frame that draws the pane ---
    // In resolution order: a row's button comes before the row it sits on.
    std::vector<PaneHit> pane_hits;
    orvo_ui::Rect list; // the scrolled region of the three sections
    orvo_ui::Rect commit_input;
    orvo_ui::Rect amend_toggle; // empty while amending is not offered
    PaneMetrics pane_metrics;

    // --- rebuilt by every frame that draws the diff area ---
    orvo_ui::Rect discard_file; // empty while the button is not shown
    std::vector<HunkButton> hunk_buttons;
    std::vector<LinesButton> line_buttons; // empty while no lines are chosen
    DiffViewMemory diff;

    // --- pointer ---
    std::optional<orvo_ui::Point> pointer;
    // A press that chose a diff line is held: moves stretch the chosen lines.
    bool choosing_lines = false;
    std::optional<size_t> hovered_hunk;
};

} // namespace git_client::ui
