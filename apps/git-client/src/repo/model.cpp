/*
 * Turns change areas, kinds and layouts into their short names and back, picks a snapshot's change
 * list by area, and lays out a history graph. compute_graph walks the commits in the given order
 * and keeps slots holding the id each lane waits for. A commit takes the lane waiting for it, or
 * else a free or new one. Its first parent inherits that lane, and each further parent takes a
 * free or new slot.
 */
#include "repo/model.hpp"

#include <array>
#include <unordered_map>

namespace git_client {

std::string_view wire_name(ChangeArea area) {
    switch (area) {
    case ChangeArea::Staged:
        return "staged";
    case ChangeArea::Unstaged:
        return "unstaged";
    case ChangeArea::Untracked:
        return "untracked";
    }
    // Reached only for a value outside the enum; it falls back to the first area.
    return "staged";
}

std::optional<ChangeArea> change_area_from_wire(std::string_view name) {
    for (ChangeArea area : {ChangeArea::Staged, ChangeArea::Unstaged, ChangeArea::Untracked})
        if (wire_name(area) == name)
            return area;
    return std::nullopt;
}

std::string_view badge(ChangeKind kind) {
    static constexpr std::array<std::string_view, 7> badges = {"A", "M", "D", "R", "?", "!", "T"};
    // The index follows the enum's numbering, so Renamed (3) gives "R"; at() throws for a value
    // outside the seven.
    return badges.at(static_cast<size_t>(kind));
}

std::string_view layout_name(DiffLayout layout) {
    return layout == DiffLayout::Split ? "split" : "unified";
}

const std::vector<ChangeEntry>& RepoSnapshot::list(ChangeArea area) const {
    switch (area) {
    case ChangeArea::Staged:
        return staged;
    case ChangeArea::Unstaged:
        return unstaged;
    case ChangeArea::Untracked:
        return untracked;
    }
    return staged;
}

std::vector<ChangeEntry>& RepoSnapshot::list(ChangeArea area) {
    // The non-const overload reuses the const one; the cast only removes the const that as_const
    // added to this non-const object.
    return const_cast<std::vector<ChangeEntry>&>(std::as_const(*this).list(area));
}

HistoryGraph compute_graph(std::vector<CommitSummary>& history) {
    // Id to row, so that parents outside the window can be recognised and skipped; the views point
    // into history's strings, which are never resized here.
    std::unordered_map<std::string_view, uint64_t> row_of;
    row_of.reserve(history.size());
    for (uint64_t row = 0; row < history.size(); ++row)
        row_of.emplace(history[row].id, row);

    HistoryGraph graph;
    graph.lanes.assign(history.size(), 0);
    graph.width = 0;
    // Each slot is empty or holds the id of the commit its lane is waiting for.
    std::vector<std::optional<std::string_view>> slots;
    const auto find_slot = [&](auto&& pred) -> std::optional<uint64_t> {
        for (uint64_t i = 0; i < slots.size(); ++i)
            if (pred(slots[i]))
                return i;
        return std::nullopt;
    };
    const auto empty_or_new_slot = [&]() -> uint64_t {
        if (auto free = find_slot([](const auto& s) { return !s.has_value(); }))
            return *free;
        slots.emplace_back();
        return slots.size() - 1;
    };

    for (uint64_t row = 0; row < history.size(); ++row) {
        CommitSummary& commit = history[row];
        const std::string_view id = commit.id;
        auto waiting = find_slot([&](const auto& s) { return s && *s == id; });
        const uint64_t lane = waiting ? *waiting : empty_or_new_slot();
        graph.lanes[row] = lane;
        commit.lane = lane;
        // The lane is freed now and is refilled below only when the first parent is not yet
        // awaited elsewhere.
        slots[lane].reset();

        for (size_t k = 0; k < commit.parents.size(); ++k) {
            const std::string_view parent = commit.parents[k];
            const auto parent_row = row_of.find(parent);
            if (parent_row == row_of.end())
                continue;
            // A parent already awaited in another slot gets an edge to that slot, joining two
            // lines, as with two children of one commit.
            if (auto j = find_slot([&](const auto& s) { return s && *s == parent; })) {
                graph.edges.push_back({row, lane, parent_row->second, *j});
            } else if (k == 0) {
                slots[lane] = parent;
                graph.edges.push_back({row, lane, parent_row->second, lane});
            } else {
                const uint64_t slot = empty_or_new_slot();
                slots[slot] = parent;
                graph.edges.push_back({row, lane, parent_row->second, slot});
            }
        }
        graph.width = std::max<uint64_t>(graph.width, slots.size());
    }
    // An empty history still reports a width of one.
    graph.width = std::max<uint64_t>(graph.width, 1);
    return graph;
}

} // namespace git_client
