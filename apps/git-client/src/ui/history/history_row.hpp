// The texts of one commit row: decoration chips, short id, summary and author line.
#pragma once

#include "repo/model.hpp"
#include "ui/frame/paint_context.hpp"
#include "ui/history/history_layout.hpp"

namespace git_client::ui {

// Chip fill and text colour of a decoration kind.
struct ChipColours {
    orvo_ui::Color fill;
    orvo_ui::Color ink;
};
[[nodiscard]] ChipColours chip_colours(const orvo_ui::Theme& theme, RefKind kind);

void paint_commit_row_texts(const PaintContext& paint, const orvo_ui::Rect& row, double text_start,
                            const CommitListMetrics& metrics, const CommitListFonts& fonts,
                            const CommitSummary& commit);

} // namespace git_client::ui
