// The guard in front of every primary press: a double-click's second press must not act on a
// row that slid under the pointer because the first press staged, discarded or deleted the row
// that was there.
#include "ui/frame/frame_parts.hpp"
#include "ui/references/refs_screen.hpp"

namespace git_client::ui {
namespace {

using Kind = PressedItem::Kind;

// Builds an item from its identity fields only, so two presses on the same target compare equal
// through the defaulted operator== whatever their position.
PressedItem item_of(Kind kind, uint8_t control = 0, ChangeArea area = ChangeArea::Staged,
                    std::string name = {}) {
    PressedItem item;
    item.kind = kind;
    item.control = control;
    item.area = area;
    item.name = std::move(name);
    return item;
}

// Matches a hit of the changes pane recorded in the last frame. The path is filled only for a row
// or its button, and only while the index still falls inside the current snapshot's list for that
// area; otherwise the name stays empty.
PressedItem pane_item(const GitClientApp& app, orvo_ui::Point at) {
    const std::vector<PaneHit>& hits = app.frame().changes.pane_hits;
    const auto hit = first_hit(hits, at);
    if (hit == hits.end())
        return {};
    PressedItem item = item_of(Kind::ChangesPane, static_cast<uint8_t>(hit->kind), hit->area);
    const bool row = hit->kind == PaneHitKind::Row || hit->kind == PaneHitKind::RowButton;
    const std::vector<ChangeEntry>& list = app.snapshot().list(hit->area);
    if (row && hit->index < list.size())
        item.name = list[hit->index].path;
    return item;
}

// The discard button and the hunk buttons are tested before the pane's hits, and both need a
// selected change; without one the press falls through to the pane.
PressedItem changes_item(const GitClientApp& app, orvo_ui::Point at) {
    const ChangesMemory& memory = app.frame().changes;
    const ChangeEntry* entry = app.selected_entry();
    if (memory.discard_file.contains(at) && entry)
        return item_of(Kind::DiscardFile, 0, entry->area, entry->path);
    if (const auto button = first_hit(memory.hunk_buttons, at);
        button != memory.hunk_buttons.end() && entry) {
        const FileDiff* diff = app.selected_diff();
        PressedItem item =
            item_of(Kind::HunkButton, static_cast<uint8_t>(button->kind), entry->area, entry->path);
        // By content: the hunk that takes the place of a staged one keeps its number.
        item.hunk = diff ? shown_hunk(*diff, button->hunk) : std::nullopt;
        return item;
    }
    return pane_item(app, at);
}

// The Branch button is tested before the entries. An entry is told apart by its kind, branch name
// and stash number, with the area left at its default.
PressedItem refs_item(const GitClientApp& app, orvo_ui::Point at) {
    const RefsMemory& memory = app.frame().refs;
    if (memory.branch_button.contains(at))
        return item_of(Kind::BranchButton);
    const std::optional<size_t> index = refs_hit_at(memory, at);
    if (!index)
        return {};
    const RefsHit& hit = memory.hits[*index];
    PressedItem item =
        item_of(Kind::RefsEntry, static_cast<uint8_t>(hit.kind), ChangeArea::Staged, hit.branch);
    item.number = hit.number;
    return item;
}

} // namespace

// Frame controls are checked before any screen content. With no repository, and anywhere on the
// History screen, the press maps to the default Elsewhere item.
PressedItem pressed_item_at(const GitClientApp& app, orvo_ui::Point at) {
    if (const FrameControl control = control_at(app, at); control != FrameControl::None)
        return item_of(Kind::Frame, static_cast<uint8_t>(control));
    if (app.in_mode<NoRepository>())
        return {};
    switch (app.screen()) {
    case Screen::Changes:
        // The narrow overlay covers the diff: only the list takes presses there.
        return app.narrow() && app.flap().is_open() ? pane_item(app, at) : changes_item(app, at);
    case Screen::Branches:
        return refs_item(app, at);
    case Screen::History:
        return {};
    }
    return {};
}

// Drops the press only when it is a quick repeat, the previous press moved the rows, and the item
// now under the pointer differs from the one acted on. The snapshot version is taken before the
// press acts, so `end_press` can tell whether this press moved the rows.
std::optional<PressInFlight> begin_press(GitClientApp& app, const orvo_ui::PointerEvent& press) {
    PressMemory& memory = app.frame().press;
    PressInFlight in_flight{pressed_item_at(app, press.position), app.snapshot_version()};
    if (press.quick_repeat && memory.moved_rows && *memory.moved_rows != in_flight.item)
        return std::nullopt;
    memory.quick_repeat = press.quick_repeat;
    return in_flight;
}

void end_press(GitClientApp& app, const PressInFlight& press) {
    PressMemory& memory = app.frame().press;
    memory.quick_repeat = false;
    // A changed snapshot version means the press replaced the rows, so its item is kept for the
    // next press to match against; an unchanged version clears the memory.
    memory.moved_rows = app.snapshot_version() != press.snapshot_version
                            ? std::optional<PressedItem>(press.item)
                            : std::nullopt;
}

} // namespace git_client::ui
