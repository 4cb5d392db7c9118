/*
 * Tests how the change selection steps through the staged, unstaged and untracked lists as one
 * sequence. It first runs the pure step function over snapshots built only to the right sizes. It
 * then steps through the app, where a move also resets the diff scroll.
 */
#include "changes_fixture.hpp"
#include "ui/changes/changes_selection.hpp"

#include <array>
#include <optional>

namespace git_client::testing {
namespace {

using Area = ChangeArea;

// Entries are default-constructed; only the counts matter for stepping.
RepoSnapshot with_counts(size_t staged, size_t unstaged, size_t untracked) {
    RepoSnapshot s;
    s.staged.resize(staged);
    s.unstaged.resize(unstaged);
    s.untracked.resize(untracked);
    return s;
}

struct MoveCase {
    const char* name;
    std::array<size_t, 3> counts;
    ChangeSelection from;
    // +1 moves down, -1 moves up.
    int step;
    // nullopt when there is nothing to select.
    std::optional<ChangeSelection> to;
};

TEST(ChangeSelectionMoves, WalkTheThreeListsAsOneSequence) {
    // With nothing selected, steps act as if the first entry were selected. With counts {1, 2, 1},
    // down gives Unstaged 0, the second entry overall, and up gives Staged 0. An index of 7 past a
    // one-entry list comes back as 0.
    const MoveCase cases[] = {
        {"nothing selected, down: the second entry", {1, 2, 1}, {}, +1, {{Area::Unstaged, 0}}},
        {"nothing selected, up: the first entry", {1, 2, 1}, {}, -1, {{Area::Staged, 0}}},
        {"last staged, down: first unstaged",
         {2, 2, 1},
         {Area::Staged, 1},
         +1,
         {{Area::Unstaged, 0}}},
        {"first untracked, up: last unstaged",
         {2, 2, 1},
         {Area::Untracked, 0},
         -1,
         {{Area::Unstaged, 1}}},
        {"empty unstaged list is skipped",
         {1, 0, 2},
         {Area::Staged, 0},
         +1,
         {{Area::Untracked, 0}}},
        {"last untracked, down: stays",
         {1, 1, 2},
         {Area::Untracked, 1},
         +1,
         {{Area::Untracked, 1}}},
        {"first entry, up: stays", {0, 2, 0}, {Area::Unstaged, 0}, -1, {{Area::Unstaged, 0}}},
        {"a stale index is clamped", {1, 1, 0}, {Area::Unstaged, 7}, +1, {{Area::Unstaged, 0}}},
        {"no changes at all", {0, 0, 0}, {}, +1, std::nullopt},
    };
    for (const MoveCase& c : cases) {
        // Names the case in any failure output.
        SCOPED_TRACE(c.name);
        const RepoSnapshot snapshot = with_counts(c.counts[0], c.counts[1], c.counts[2]);
        EXPECT_EQ(ui::stepped_selection(snapshot, c.from, c.step), c.to);
    }
}

TEST(ChangeSelectionMoves, ResetTheDiffScroll) {
    LoadedRepository sample = demonstration();
    GitClientApp app(Demonstration{}, std::move(sample.snapshot), std::move(sample.diffs));
    app.scroll().diff = 120;
    ui::move_change_selection(app, +1);
    // One step down lands on the second staged entry of the demonstration snapshot.
    EXPECT_EQ(app.selected_change(), (ChangeSelection{Area::Staged, 1}));
    EXPECT_EQ(app.scroll().diff, 0);
}

TEST(ChangeSelectionMoves, DoNothingWithoutChanges) {
    GitClientApp app(Demonstration{}, RepoSnapshot{}, DiffTable{});
    ui::move_change_selection(app, +1);
    // With no changes, the selection stays empty.
    EXPECT_EQ(app.selected_change(), ChangeSelection{});
}

} // namespace
} // namespace git_client::testing
