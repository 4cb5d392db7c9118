/*
 * Builds the palette's flat list of actions by walking a resource tree, then filters it by
 * case-folded word containment and tracks a selection and scroll position over the filtered rows.
 * PaletteList keeps every entry in entries_ and only indices into it in shown_, so filtering never
 * copies entries. set_query rebuilds shown_ and puts selection and scroll back at the top. select,
 * move_selection and set_page_rows all end in keep_selection_in_view, which goes through scroll_to
 * so first_row_ stays between 0 and size minus page_rows.
 */
#include "orvo_ui/palette/palette_list.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace orvo_ui {
namespace {

// ASCII folding only: labels and titles beyond ASCII (file names) are matched byte for byte,
// which never splits a UTF-8 sequence.
char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string folded(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), fold);
    return result;
}

std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < text.size()) {
        // find gives npos when no space is left, and min turns that into the text's end so the
        // last word is kept. Repeated or leading spaces give end == start and are skipped, so "
        // ab c" yields "ab" and "c", and a query of only spaces yields no words.
        const size_t end = std::min(text.find(' ', start), text.size());
        if (end > start)
            words.push_back(folded(text.substr(start, end - start)));
        start = end + 1;
    }
    return words;
}

void collect(const orvo_actions::Resource& resource, std::vector<PaletteEntry>& entries) {
    for (const orvo_actions::ActionSpec& action : resource.actions)
        entries.push_back({resource.id, resource.title, action});
    for (const orvo_actions::Resource& child : resource.children)
        collect(child, entries);
}

} // namespace

std::string PaletteEntry::node_id() const {
    return fmt::format("palette.action:{}:{}", resource_id, action.name);
}

std::vector<PaletteEntry> palette_entries(const orvo_actions::Resource& root) {
    std::vector<PaletteEntry> entries;
    collect(root, entries);
    return entries;
}

bool matches_query(const PaletteEntry& entry, std::string_view query) {
    const std::string label = folded(entry.action.label);
    const std::string title = folded(entry.resource_title);
    // all_of over no words is true, so an empty or all-space query matches every entry. Each word
    // may hit the label or the title on its own: "del proj" matches label "Delete" under title
    // "Project".
    return std::ranges::all_of(words_of(query), [&](const std::string& word) {
        return label.find(word) != std::string::npos || title.find(word) != std::string::npos;
    });
}

void PaletteList::reset(std::vector<PaletteEntry> entries) {
    entries_ = std::move(entries);
    // Refills shown_ with every new entry and resets selection and scroll, since indices into the
    // old entries mean nothing now.
    set_query("");
}

void PaletteList::set_query(std::string_view query) {
    query_ = query;
    shown_.clear();
    for (size_t index = 0; index < entries_.size(); ++index)
        if (matches_query(entries_[index], query_))
            shown_.push_back(index);
    // Every query change starts again at the first row; page_rows_ is kept from the last layout.
    selected_ = 0;
    first_row_ = 0;
}

std::optional<size_t> PaletteList::row_of(std::string_view node_id) const {
    for (size_t index = 0; index < shown_.size(); ++index)
        if (row(index).node_id() == node_id)
            return index;
    return std::nullopt;
}

std::optional<size_t> PaletteList::selected() const {
    if (shown_.empty())
        return std::nullopt;
    // selected_ stays 0 even when nothing is shown, hence the check.
    return selected_;
}

const PaletteEntry* PaletteList::selected_entry() const {
    const auto index = selected();
    return index ? &row(*index) : nullptr;
}

void PaletteList::select(size_t index) {
    if (shown_.empty())
        return;
    // Out-of-range indices clamp to the last row: with 5 rows, select(9) selects row 4.
    selected_ = std::min(index, shown_.size() - 1);
    keep_selection_in_view();
}

void PaletteList::move_selection(std::ptrdiff_t delta) {
    // A negative target clamps to 0 here, and one past the end clamps in select: selected 1 and
    // delta -3 give -2, then row 0.
    const auto target = static_cast<std::ptrdiff_t>(selected_) + delta;
    select(static_cast<size_t>(std::max<std::ptrdiff_t>(0, target)));
}

void PaletteList::set_page_rows(size_t rows) {
    // A layout with no room still counts as one row, so the selected row can always be scrolled
    // into view.
    page_rows_ = std::max<size_t>(1, rows);
    keep_selection_in_view();
}

void PaletteList::scroll_by(std::ptrdiff_t rows) {
    scroll_to(static_cast<std::ptrdiff_t>(first_row_) + rows);
}

void PaletteList::scroll_to(std::ptrdiff_t first) {
    // last_first goes negative when all rows fit; the max with 0 then pins first_row_ to 0. With
    // 10 rows and a page of 4, scroll_to(8) stops at 6.
    const auto last_first =
        static_cast<std::ptrdiff_t>(shown_.size()) - static_cast<std::ptrdiff_t>(page_rows_);
    first_row_ = static_cast<size_t>(
        std::clamp<std::ptrdiff_t>(first, 0, std::max<std::ptrdiff_t>(0, last_first)));
}

void PaletteList::keep_selection_in_view() {
    // The last branch re-clamps an unchanged first_row_, for a page that grew: 10 rows, first_row_
    // 6, selection 7, page grows to 8, so first_row_ becomes 2.
    if (selected_ < first_row_)
        scroll_to(static_cast<std::ptrdiff_t>(selected_));
    else if (selected_ >= first_row_ + page_rows_)
        scroll_to(static_cast<std::ptrdiff_t>(selected_ + 1 - page_rows_));
    else
        scroll_to(static_cast<std::ptrdiff_t>(first_row_));
}

} // namespace orvo_ui
