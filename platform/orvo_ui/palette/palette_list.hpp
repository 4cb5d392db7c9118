// The command palette's list: every action of a catalogue with the resource it belongs to, the
// rows that pass the typed filter, the selected row and the rows scrolled past. Plain values,
// so filtering and moving are checked without a window.
#pragma once

#include "orvo_actions/resource.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvo_ui {

struct PaletteEntry {
    std::string resource_id;
    std::string resource_title;
    orvo_actions::ActionSpec action;

    // "palette.action:{resource id}:{action name}": what scripts address the row by.
    [[nodiscard]] std::string node_id() const;
};

// Every action of the tree, depth-first: a resource's own actions before its children's.
[[nodiscard]] std::vector<PaletteEntry> palette_entries(const orvo_actions::Resource& root);

// Every word of the query occurs in the action's label or its resource's title, ignoring case;
// an empty query matches everything.
[[nodiscard]] bool matches_query(const PaletteEntry& entry, std::string_view query);

class PaletteList {
  public:
    // New entries, all of them shown, the first selected.
    void reset(std::vector<PaletteEntry> entries);
    // Keeps the entries that match, in their order, and selects the first.
    void set_query(std::string_view query);
    [[nodiscard]] const std::string& query() const { return query_; }

    // The rows that pass the filter.
    [[nodiscard]] size_t size() const { return shown_.size(); }
    [[nodiscard]] bool empty() const { return shown_.empty(); }
    [[nodiscard]] const PaletteEntry& row(size_t index) const { return entries_[shown_[index]]; }
    // The shown row whose node id that is; nothing when it is filtered out or unknown.
    [[nodiscard]] std::optional<size_t> row_of(std::string_view node_id) const;

    // Nothing while no row passes the filter.
    [[nodiscard]] std::optional<size_t> selected() const;
    [[nodiscard]] const PaletteEntry* selected_entry() const;
    // Selects a row (clamped to the rows) and scrolls it into view.
    void select(size_t index);
    // Moves the selection by `delta` rows, stopping at the first and last.
    void move_selection(std::ptrdiff_t delta);

    // How many rows the list shows at once, from the last layout; at least one.
    void set_page_rows(size_t rows);
    [[nodiscard]] size_t page_rows() const { return page_rows_; }
    // The first row shown; the list never scrolls past its last page.
    [[nodiscard]] size_t first_row() const { return first_row_; }
    void scroll_by(std::ptrdiff_t rows);

  private:
    void scroll_to(std::ptrdiff_t first);
    void keep_selection_in_view();

    std::vector<PaletteEntry> entries_;
    std::vector<size_t> shown_;
    std::string query_;
    size_t selected_ = 0;
    size_t first_row_ = 0;
    size_t page_rows_ = 1;
};

} // namespace orvo_ui
