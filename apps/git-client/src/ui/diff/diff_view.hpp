// One diff in a rectangle, as the Changes screen and the commit detail both show it: the chosen
// layout, wrapping, whitespace and highlighting of the view settings, of which only the rows in
// view are laid out, highlighted and painted. The hunk buttons come only with the controls.
#pragma once

#include "repo/model.hpp"
#include "settings/view_settings.hpp"
#include "ui/diff/diff_paint.hpp"
#include "ui/diff/diff_view_memory.hpp"
#include "ui/frame/paint_context.hpp"

namespace git_client::ui {

// Paints `diff` into `body` (below its bar) from `scroll`, which is clamped to the diff's
// length, and records what the view drew in `memory`. Without `controls` the view is read-only.
// A binary diff or one without lines shows a notice instead.
void paint_diff_view(const PaintContext& paint, const ViewSettings& settings, const FileDiff& diff,
                     const orvo_ui::Rect& body, double scroll, DiffViewMemory& memory,
                     HunkControls* controls);

// The rows the view has for `diff` in the layout of `settings`: those last drawn when `diff` is
// the drawn one, else counted afresh; none for a binary diff.
[[nodiscard]] uint64_t diff_view_rows(const DiffViewMemory& memory, const ViewSettings& settings,
                                      const FileDiff* diff);

} // namespace git_client::ui
