// Lines chosen in the selected change's diff, and the entry points that stage, unstage and
// discard them.
#include "app/git_client_app.hpp"
#include "ops/line_selection.hpp"
#include "ui/diff/line_selection.hpp"
#include "ui/frame/frame_memory.hpp"

#include <variant>

namespace git_client {
namespace {

// The code line `step` code lines on from `from` in the unified layout; `from` at an end.
size_t step_unified(const FileDiff& diff, size_t from, int step) {
    // Each of the |step| moves passes over non-code lines; if an end comes before another code
    // line, the walk stops at the last code line it reached, so the result is `from` or a code
    // line. For example, with kinds [code, header, code], going from 0 by +1 skips the header and
    // lands on 2, and going from 2 by +1 stays at 2.
    size_t at = from;
    for (int left = std::abs(step); left > 0; --left) {
        size_t next = at;
        do {
            // The bounds are tested before each move, so `next` never drops below 0 and never
            // passes the last line.
            if ((step < 0 && next == 0) || (step > 0 && next + 1 >= diff.lines.size()))
                return at;
            next = step < 0 ? next - 1 : next + 1;
        } while (!ui::is_code(diff.lines[next].kind));
        at = next;
    }
    return at;
}

// The same in the split layout, by rows, staying on the side the selection's end is on.
size_t step_split(const std::vector<ui::SplitRow>& rows, size_t from, int step) {
    // A line that sits in no split row leaves the selection's end where it was.
    const std::optional<size_t> row = ui::split_row_of(rows, from);
    if (!row)
        return from;
    // The side is taken from where `from` sits in its own row, so a line that is on the left keeps
    // the walk on the left.
    const bool left_side = rows[*row].left == from;
    const auto target = static_cast<ptrdiff_t>(*row) + step;
    if (target < 0 || target >= static_cast<ptrdiff_t>(rows.size()))
        return from;
    const ui::SplitRow& next = rows[static_cast<size_t>(target)];
    // If the target row has nothing on the current side, the walk crosses to the other side's
    // line, so moving down from a removed line into a row that only adds ends on the added line.
    if (left_side ? next.left != ui::SplitRow::none : next.right == ui::SplitRow::none)
        return next.left;
    return next.right;
}

} // namespace

// Clicking outside the diff or on a non-code line drops the selection. With `extend`, the anchor
// stays and only the active end moves; otherwise the line becomes a one-line selection.
void GitClientApp::select_line(size_t line, bool extend) {
    const FileDiff* diff = selected_entry() ? selected_diff() : nullptr;
    if (!diff || line >= diff->lines.size() || !ui::is_code(diff->lines[line].kind)) {
        line_selection_.reset();
        return;
    }
    if (extend && line_selection_)
        line_selection_->active = line;
    else
        line_selection_ = LineSelection{line, line};
}

// With no selection, this picks the first changed line at or after the first visible line.
// Otherwise it moves only the active end in the current layout, and the anchor stays put.
void GitClientApp::extend_line_selection(int step, size_t first_shown) {
    const FileDiff* diff = selected_entry() ? selected_diff() : nullptr;
    if (!diff || diff->lines.empty())
        return;
    if (!line_selection_) {
        // `first_shown` is clamped to the last line, so a stale scroll position past the end still
        // checks that line.
        for (size_t line = std::min(first_shown, diff->lines.size() - 1); line < diff->lines.size();
             ++line)
            if (ui::is_changed_line(diff->lines[line])) {
                line_selection_ = LineSelection{line, line};
                return;
            }
        return;
    }
    const size_t from = line_selection_->active;
    line_selection_->active =
        settings_.diff_layout == DiffLayout::Split
            ? step_split(frame_->changes.diff.row_cache.split_rows(*diff), from, step)
            : step_unified(*diff, from, step);
}

// Split rows are passed only in the split layout and are null otherwise, so the lines chosen
// depend on the layout the user sees.
std::vector<size_t> GitClientApp::chosen_lines() const {
    const FileDiff* diff = selected_entry() ? selected_diff() : nullptr;
    if (!diff || !line_selection_)
        return {};
    const std::vector<ui::SplitRow>* split = settings_.diff_layout == DiffLayout::Split
                                                 ? &frame_->changes.diff.row_cache.split_rows(*diff)
                                                 : nullptr;
    return ui::chosen_lines(*diff, *line_selection_, split);
}

// lines_target builds the target from the diff alone. Path and old path come from the selected
// entry, so a renamed file carries both names.
std::optional<LinesTarget> GitClientApp::chosen_target() const {
    const ChangeEntry* entry = selected_entry();
    const FileDiff* diff = entry ? selected_diff() : nullptr;
    const std::vector<size_t> lines = chosen_lines();
    if (!diff || lines.empty())
        return std::nullopt;
    Result<LinesTarget> target = lines_target(*diff, lines);
    if (!target)
        return std::nullopt;
    target->path = entry->path;
    target->old_path = entry->old_path;
    return std::move(*target);
}

// Only unstaged or untracked lines can be armed. Any other case, including an empty selection,
// clears `pending_`, which also disarms whatever was pending before.
void GitClientApp::arm_discard_lines() {
    const ChangeEntry* entry = selected_entry();
    std::optional<LinesTarget> target = chosen_target();
    pending_ = target && entry->area != ChangeArea::Staged
                   ? PendingConfirmation{DiscardLinesArmed{std::move(*target)}}
                   : PendingConfirmation{};
}

// The arm lasts only while the current choice still produces the same target; changing the
// selection or the diff makes this false.
bool GitClientApp::discard_lines_armed() const {
    const auto* armed = std::get_if<DiscardLinesArmed>(&pending_);
    return armed && chosen_target() == armed->lines;
}

// The direction follows the entry's area: lines of a staged entry are unstaged, and all others are
// staged.
void GitClientApp::move_chosen_lines() {
    const ChangeEntry* entry = selected_entry();
    if (const std::optional<LinesTarget> target = chosen_target(); entry && target)
        move_lines(*target, entry->area == ChangeArea::Staged);
}

// Nothing is discarded when the selection produces no target.
void GitClientApp::discard_chosen_lines() {
    if (const std::optional<LinesTarget> target = chosen_target())
        discard_lines(*target);
}

} // namespace git_client
