// What one diff view remembers between frames: the metrics and rows of the diff it drew, and the
// per-file caches (row layout, syntax highlighting, changed words) that keep a long diff as cheap
// to draw as a short one. The Changes screen and the commit detail each have their own.
#pragma once

#include "orvo_ui/base/geometry.hpp"
#include "repo/model.hpp"
#include "ui/changes/changes_metrics.hpp"
#include "ui/diff/diff_rows.hpp"
#include "ui/diff/syntax_cache.hpp"
#include "ui/diff/word_change_cache.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace git_client::ui {

// A line of the diff drawn in view, and where.
struct ShownDiffLine {
    size_t line = 0;
    orvo_ui::Rect rect;

    bool operator==(const ShownDiffLine&) const = default;
};

struct DiffViewMemory {
    // --- rebuilt by every frame that draws the view ---
    DiffMetrics metrics;
    // Rows of the drawn diff (wrapped lines count once per visual row) and the diff they belong
    // to, for the wheel clamp.
    uint64_t rows = 0;
    const FileDiff* drawn = nullptr;
    // Lines in view still wait for the highlighting above them; cleared by every frame first.
    bool highlighting_behind = false;
    // The lines in view, for the accessibility tree and presses; a split row's two sides count
    // apart.
    std::vector<ShownDiffLine> shown_lines;
    // Where the diff's lines were drawn (below the file bar).
    orvo_ui::Rect body;

    // --- per-file caches ---
    DiffRowCache row_cache;
    SyntaxCache syntax;
    WordChangeCache words;
};

} // namespace git_client::ui
