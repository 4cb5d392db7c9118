// Where the selection goes after a move of the change lists, as a pure function of the new
// snapshot and the selection before.
#include "app/kept_selection.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using Area = ChangeArea;

// Every entry gets the same kind and the same counts, so the cases below differ only in which
// paths sit in which list and in what order.
RepoSnapshot lists(std::vector<std::string> staged, std::vector<std::string> unstaged) {
    RepoSnapshot snapshot;
    for (const std::string& path : staged)
        snapshot.staged.push_back({path, std::nullopt, 1, 0, Area::Staged, ChangeKind::Modified});
    for (const std::string& path : unstaged)
        snapshot.unstaged.push_back(
            {path, std::nullopt, 1, 0, Area::Unstaged, ChangeKind::Modified});
    return snapshot;
}

// The cases fix an order. The same path in the same area wins. Otherwise the old index is kept,
// clamped to the list's new end. If that list is empty, the first non-empty list is used. The flag
// is true only when the path itself was found.
TEST(SelectionAfterMove, FollowsTheFileThenItsPlaceThenTheFirstList) {
    struct Case {
        const char* name;
        RepoSnapshot after;
        std::optional<SelectionAnchor> anchor;
        KeptSelection expected;
    };
    // Worked example for the first case: c sat at index 2 of unstaged, and the new unstaged list
    // is {b, c}, so it is now at 1 with the flag set. For the third case, index 2 is past a
    // two-entry list, so the result is the last index, 1.
    const Case cases[] = {
        {"the same path, moved up",
         lists({"a"}, {"b", "c"}),
         SelectionAnchor{Area::Unstaged, "c", 2},
         {{Area::Unstaged, 1}, true}},
        {"the same path on the other side does not count",
         lists({"b"}, {"a", "c"}),
         SelectionAnchor{Area::Unstaged, "b", 1},
         {{Area::Unstaged, 1}, false}},
        {"gone from the end: the new last entry",
         lists({"c"}, {"a", "b"}),
         SelectionAnchor{Area::Unstaged, "c", 2},
         {{Area::Unstaged, 1}, false}},
        {"its list emptied: the first non-empty list",
         lists({"a"}, {}),
         SelectionAnchor{Area::Unstaged, "a", 0},
         {{Area::Staged, 0}, false}},
        {"nothing selected before", lists({}, {"a"}), std::nullopt, {{Area::Unstaged, 0}, false}},
        {"nothing left", lists({}, {}), SelectionAnchor{Area::Unstaged, "a", 0}, {{}, false}},
    };
    // `name` is streamed into each failure message, so a wrong case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(selection_after_move(c.after, c.anchor), c.expected) << c.name;
}

} // namespace
} // namespace git_client
