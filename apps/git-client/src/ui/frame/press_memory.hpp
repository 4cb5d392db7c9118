// What a press knows about the press before it. The window reports a press that follows the
// previous one quickly at the same place (a double-click's second press): such a press confirms
// nothing, and after a press that moved the rows it acts only on the item the first press acted
// on, never on whatever slid under the pointer since.
#pragma once

#include "repo/model.hpp"
#include "repo/shown_hunk.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace git_client::ui {

// What lies under a press, by identity rather than by place: the control and its target.
struct PressedItem {
    enum class Kind : uint8_t {
        Elsewhere,    // nothing a press acts on
        Frame,        // a control of the frame: `control` is its FrameControl
        ChangesPane,  // `control` is the PaneHitKind; a row's `area` and `name` (its path)
        DiscardFile,  // the selected change's `area` and `name`
        HunkButton,   // `control` is the HunkButtonKind; `name` and `hunk` of the selected change
        RefsEntry,    // `control` is the RefsHitKind; `name` is the branch, `number` the stash
        BranchButton, // creates the branch named in the box
    };
    Kind kind = Kind::Elsewhere;
    uint8_t control = 0;
    ChangeArea area = ChangeArea::Staged;
    std::string name;
    uint64_t number = 0;
    std::optional<ShownHunk> hunk;

    bool operator==(const PressedItem&) const = default;
};

struct PressMemory {
    // The press being handled is a quick repeat of the one before it; false between presses and
    // for the presses of accessibility activations.
    bool quick_repeat = false;
    // What the previous press acted on, when it moved the rows (a new snapshot was shown).
    std::optional<PressedItem> moved_rows;
};

} // namespace git_client::ui
