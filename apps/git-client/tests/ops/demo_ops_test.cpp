/*
 * Checks the in-memory demo operations on a RepoSnapshot: toggling one entry between lists,
 * staging or unstaging everything, picking the first non-empty list and making a demo commit. Each
 * test starts from changes(), whose paths name the list and position they begin in, so an expected
 * list shows where every entry came from. The commit tests pin the history too: the new commit
 * goes to the front, takes HEAD and the branch label from the previous top, and a full history
 * stays at history_window.
 */
#include "ops/demo_ops.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using Area = ChangeArea;
using Kind = ChangeKind;

ChangeEntry entry(std::string path, Area area, Kind kind) {
    // Every helper entry has the same values apart from path, area and kind, so equality with a
    // moved entry tests only what a move may change.
    return ChangeEntry{std::move(path), std::nullopt, 1, 2, area, kind};
}

RepoSnapshot changes() {
    RepoSnapshot s;
    s.head = "main";
    s.user_name = "Demo User";
    s.user_email = "demo@example.test";
    s.staged = {entry("s0", Area::Staged, Kind::Modified),
                entry("s1", Area::Staged, Kind::Renamed)};
    s.unstaged = {entry("u0", Area::Unstaged, Kind::Deleted),
                  entry("u1", Area::Unstaged, Kind::Modified)};
    s.untracked = {entry("n0", Area::Untracked, Kind::Untracked)};
    return s;
}

std::vector<std::string> paths(const std::vector<ChangeEntry>& list) {
    std::vector<std::string> out;
    for (const ChangeEntry& e : list)
        out.push_back(e.path);
    return out;
}

using Paths = std::vector<std::string>;

// Toggling removes the entry at the position and appends it to the end of the other list: staged
// goes to unstaged, while unstaged and untracked go to staged. The last two cases give positions
// past the end (2 of two staged entries, 1 of one untracked) and expect every list unchanged.
TEST(DemoOps, ToggleMovesOneEntryToTheEndOfTheOtherList) {
    struct Case {
        Area area;
        size_t position;
        Paths staged, unstaged, untracked;
    };
    const Case cases[] = {
        {Area::Staged, 0, {"s1"}, {"u0", "u1", "s0"}, {"n0"}},
        {Area::Unstaged, 1, {"s0", "s1", "u1"}, {"u0"}, {"n0"}},
        {Area::Untracked, 0, {"s0", "s1", "n0"}, {"u0", "u1"}, {}},
        {Area::Staged, 2, {"s0", "s1"}, {"u0", "u1"}, {"n0"}},
        {Area::Untracked, 1, {"s0", "s1"}, {"u0", "u1"}, {"n0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(wire_name(c.area)) + " " + std::to_string(c.position));
        // A fresh snapshot for each case, so one case's move does not shift the next case's
        // positions.
        RepoSnapshot s = changes();
        demo_toggle_file(s, c.area, c.position);
        EXPECT_EQ(paths(s.staged), c.staged);
        EXPECT_EQ(paths(s.unstaged), c.unstaged);
        EXPECT_EQ(paths(s.untracked), c.untracked);
    }
}

// The moves chain on one snapshot and each lands at the back of its new list. Only the area
// changes, except that an untracked entry's kind becomes Added.
TEST(DemoOps, AMovedEntryTakesItsNewAreaAndAnUntrackedOneBecomesAdded) {
    RepoSnapshot s = changes();
    demo_toggle_file(s, Area::Staged, 1);
    EXPECT_EQ(s.unstaged.back(), entry("s1", Area::Unstaged, Kind::Renamed));
    demo_toggle_file(s, Area::Unstaged, 0);
    EXPECT_EQ(s.staged.back(), entry("u0", Area::Staged, Kind::Deleted));
    demo_toggle_file(s, Area::Untracked, 0);
    EXPECT_EQ(s.staged.back(), entry("n0", Area::Staged, Kind::Added));
}

// Stage all appends the unstaged and then the untracked entries after the staged ones. Unstage all
// puts everything into unstaged in the same order, including the formerly untracked n0, which does
// not go back to untracked.
TEST(DemoOps, StageAllAndUnstageAllKeepListOrder) {
    RepoSnapshot s = changes();
    demo_stage_all(s);
    EXPECT_EQ(paths(s.staged), (Paths{"s0", "s1", "u0", "u1", "n0"}));
    EXPECT_TRUE(s.unstaged.empty());
    EXPECT_TRUE(s.untracked.empty());
    EXPECT_EQ(s.staged[4], entry("n0", Area::Staged, Kind::Added));

    demo_unstage_all(s);
    EXPECT_TRUE(s.staged.empty());
    EXPECT_EQ(paths(s.unstaged), (Paths{"s0", "s1", "u0", "u1", "n0"}));
    for (const ChangeEntry& e : s.unstaged)
        EXPECT_EQ(e.area, Area::Unstaged);
}

// The lists are tried in the order staged, unstaged, untracked, and with all three empty no area
// is selected.
TEST(DemoOps, TheSelectionGoesToTheFirstNonEmptyList) {
    RepoSnapshot s = changes();
    EXPECT_EQ(first_non_empty_area(s), Area::Staged);
    s.staged.clear();
    EXPECT_EQ(first_non_empty_area(s), Area::Unstaged);
    s.unstaged.clear();
    EXPECT_EQ(first_non_empty_area(s), Area::Untracked);
    s.untracked.clear();
    EXPECT_EQ(first_non_empty_area(s), std::nullopt);
}

// The expected values show the summary joining the trimmed lines up to the blank line with a
// space. The body keeps every line after the first, without the final line feed.
TEST(DemoOps, TheFirstCommitOnAnEmptyHistoryIs0000a10) {
    RepoSnapshot s = changes();
    // Copied before the commit, which empties the staged list into the new commit's files.
    const std::vector<ChangeEntry> staged = s.staged;
    EXPECT_EQ(demo_commit(s, "  Subject\nwraps on\n\nBody text.\n", 1700000000), "0000a10");

    ASSERT_EQ(s.history.size(), 1u);
    const CommitSummary& made = s.history[0];
    EXPECT_EQ(made.summary, "Subject wraps on");
    EXPECT_EQ(made.body, "wraps on\n\nBody text.");
    EXPECT_EQ(made.author_name, "Demo User");
    EXPECT_EQ(made.author_email, "demo@example.test");
    EXPECT_EQ(made.relative_time, "just now");
    EXPECT_EQ(made.time, 1700000000);
    EXPECT_EQ(made.files, staged);
    // With no earlier commit there is no parent, and HEAD is the only label.
    EXPECT_TRUE(made.parents.empty());
    EXPECT_EQ(made.refs, (std::vector<RefLabel>{{"HEAD", RefKind::Head}}));
    EXPECT_TRUE(s.staged.empty());
    EXPECT_EQ(paths(s.unstaged), (Paths{"u0", "u1"}));
}

// The new commit goes in front of the two existing ones, with the old top's id as its parent. HEAD
// and the local branch label move to it, while the remote label stays on the old top.
TEST(DemoOps, ACommitTakesHeadAndTheBranchLabelFromThePreviousTop) {
    RepoSnapshot s = changes();
    CommitSummary top;
    top.id = "a1b2c3d";
    top.refs = {
        {"HEAD", RefKind::Head}, {"main", RefKind::Local}, {"origin/main", RefKind::Remote}};
    s.history = {top, CommitSummary{}};

    EXPECT_EQ(demo_commit(s, "next", 0), "0000dfe"); // 503 * 2 + 2576
    ASSERT_EQ(s.history.size(), 3u);
    EXPECT_EQ(s.history[0].refs,
              (std::vector<RefLabel>{{"HEAD", RefKind::Head}, {"main", RefKind::Local}}));
    EXPECT_EQ(s.history[0].parents, (std::vector<std::string>{"a1b2c3d"}));
    EXPECT_EQ(s.history[1].refs, (std::vector<RefLabel>{{"origin/main", RefKind::Remote}}));
}

TEST(DemoOps, TheHistoryWindowKeepsItsLimit) {
    RepoSnapshot s = changes();
    // Filling the history to history_window with default commits and marking the last one shows
    // that the commit at the back is the one dropped.
    s.history.resize(history_window);
    s.history.back().id = "oldest";
    demo_commit(s, "one more", 0);
    EXPECT_EQ(s.history.size(), history_window);
    EXPECT_NE(s.history.back().id, "oldest");
}

} // namespace
} // namespace git_client
