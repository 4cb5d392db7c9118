/*
 * Checks the fixed demonstration repository returned by demonstration(): its status lists,
 * identity, branches, tags, stashes, remotes, history rows with their lanes and graph edges, and
 * the table of per-file diffs keyed by path and staged flag. The helpers turn a FileDiff into one
 * character per line, the texts of its hunk headers and the line count on each side of a hunk, so
 * each test compares a whole diff's shape in one string. Several tests pin that the stored change
 * counts and some hunk headers deliberately disagree with the shorter diff lines. The last test
 * checks that two calls give equal data.
 */
#include "repo/demonstration.hpp"
#include "repo/diff_parser.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using Area = ChangeArea;
using Kind = ChangeKind;

// One character per line: 'F' file header, '@' hunk header, ' ' context, '+' added, '-' deleted.
std::string kinds(const FileDiff& diff) {
    std::string out;
    for (const DiffLine& line : diff.lines)
        out += " +-@F"[static_cast<size_t>(line.kind)];
    return out;
}

// Each hunk's start is the index of its "@@" line in lines, so this returns those lines' texts in
// hunk order.
std::vector<std::string> hunk_headers(const FileDiff& diff) {
    std::vector<std::string> out;
    for (const DiffHunk& hunk : diff.hunks)
        out.push_back(diff.lines.at(hunk.start).text);
    return out;
}

// Lines on the old side (context + deleted) and on the new side (context + added) of a hunk.
std::pair<size_t, size_t> sides(const FileDiff& diff, size_t hunk) {
    // Context lines count on both sides; e.g. a hunk holding 3 context, 1 deleted and 2 added
    // lines gives {4, 5}.
    size_t old_lines = 0;
    size_t new_lines = 0;
    // Starting at start + 1 skips the hunk's own header line, and end is exclusive; SceneDiff
    // shows it equals the next hunk's start.
    for (uint64_t i = diff.hunks.at(hunk).start + 1; i < diff.hunks.at(hunk).end; ++i) {
        const DiffLineKind kind = diff.lines[i].kind;
        old_lines += kind == DiffLineKind::Context || kind == DiffLineKind::Deleted;
        new_lines += kind == DiffLineKind::Context || kind == DiffLineKind::Added;
    }
    return {old_lines, new_lines};
}

// The key pairs the path with the staged flag, so the same path could be looked up in either area.
const FileDiff& diff_of(const LoadedRepository& demo, const std::string& path, bool staged) {
    return demo.diffs.at({path, staged});
}

// Each list is compared whole, so its order is fixed as well; only the rename entry carries an old
// path, the file it came from.
TEST(Demonstration, ChangeListsKeepTheirStoredCounts) {
    const RepoSnapshot s = demonstration().snapshot;
    EXPECT_EQ(s.staged,
              (std::vector<ChangeEntry>{
                  {"src/render/scene.cpp", std::nullopt, 24, 6, Area::Staged, Kind::Modified},
                  {"src/render/pipeline.cpp", std::nullopt, 58, 0, Area::Staged, Kind::Added},
                  {"src/gpu/device.cpp", "src/gpu/adapter.cpp", 3, 3, Area::Staged, Kind::Renamed},
              }));
    EXPECT_EQ(s.unstaged,
              (std::vector<ChangeEntry>{
                  {"src/app.cpp", std::nullopt, 11, 4, Area::Unstaged, Kind::Modified},
                  {"CMakeLists.txt", std::nullopt, 2, 1, Area::Unstaged, Kind::Modified},
                  {"src/legacy/blit.cpp", std::nullopt, 0, 41, Area::Unstaged, Kind::Deleted},
              }));
    EXPECT_EQ(
        s.untracked,
        (std::vector<ChangeEntry>{
            {"docs/rendering.md", std::nullopt, 92, 0, Area::Untracked, Kind::Untracked},
            {"src/render/shaders/blur.wgsl", std::nullopt, 37, 0, Area::Untracked, Kind::Untracked},
        }));
}

// The staged list claims 24 additions, yet the scene diff holds 8 added and 2 deleted lines, so
// the counts are stored, not derived from the diff.
TEST(Demonstration, StoredCountsDifferFromTheShorterDiffs) {
    const LoadedRepository demo = demonstration();
    const FileDiff& scene = diff_of(demo, "src/render/scene.cpp", true);
    EXPECT_EQ(demo.snapshot.staged[0].additions, 24u);
    EXPECT_EQ(added_count(scene), 8u);
    EXPECT_EQ(deleted_count(scene), 2u);
}

TEST(Demonstration, RepositoryIdentityHeadAndReferences) {
    const RepoSnapshot s = demonstration().snapshot;
    EXPECT_EQ(s.name, "renderer");
    EXPECT_EQ(s.head, "main");
    EXPECT_EQ(s.workdir, "/var/workspace/renderer");
    EXPECT_EQ(s.user_name, "Tomas");
    EXPECT_EQ(s.user_email, "tomas@renderer.example");

    EXPECT_EQ(
        s.branches,
        (std::vector<BranchEntry>{
            {"main", "a1b2c3d", "origin/main", 2, 0, true, false},
            {"feature/gpu-pipeline", "9f8e7d6", "origin/feature/gpu-pipeline", 4, 1, false, false},
            {"fix/scene-leak", "5c4b3a2", std::nullopt, 1, 0, false, false},
            {"origin/main", "7d6e5f4", std::nullopt, 0, 0, false, true},
            {"origin/feature/gpu-pipeline", "3a2b1c0", std::nullopt, 0, 0, false, true},
        }));
    // The head branch is the local branch named like the head label.
    for (const BranchEntry& branch : s.branches)
        EXPECT_EQ(branch.is_head, !branch.is_remote && branch.name == s.head) << branch.name;

    EXPECT_EQ(s.tags, (std::vector<TagEntry>{
                          {"v0.4.0", "7d6e5f4", "Release 0.4.0 — scene encoder migration"},
                          {"v0.3.2", "2c3d4e5", "Hotfix: text shaping"},
                          {"v0.3.0", "8a9b0c1", std::nullopt}, // shown as a lightweight tag
                      }));
    EXPECT_EQ(s.stashes,
              (std::vector<StashEntry>{
                  {"WIP on main: experiment with msaa", "main", 0},
                  {"WIP on feature/gpu-pipeline: bind group cache", "feature/gpu-pipeline", 1},
              }));
    // One remote uses the scp-like short form, the other a full https URL, so both forms appear.
    ASSERT_EQ(s.remotes.size(), 2u);
    EXPECT_EQ(s.remotes[0].name, "origin");
    EXPECT_EQ(s.remotes[0].url.find("://"), std::string::npos); // scp-like short form
    EXPECT_EQ(s.remotes[1].name, "upstream");
    EXPECT_TRUE(s.remotes[1].url.starts_with("https://"));
}

TEST(Demonstration, HistoryRowsAsTabled) {
    const RepoSnapshot s = demonstration().snapshot;
    struct Row {
        const char* id;
        const char* summary;
        const char* author;
        const char* relative_time;
        int64_t time;
        std::vector<std::string> parents;
        std::vector<RefLabel> refs;
    };
    using enum RefKind;
    // Rows run newest first, with time strictly falling; only the merge a1b2c3d has two parents
    // and only 8a9b0c1 has none.
    const std::vector<Row> rows = {
        {"a1b2c3d",
         "Merge branch 'feature/gpu-pipeline'",
         "Tomas",
         "2 hr ago",
         1719750000,
         {"b2c3d4e", "9f8e7d6"},
         {{"HEAD", Head}, {"main", Local}}},
        {"9f8e7d6",
         "Add compute blur pass",
         "Lena Brandt",
         "5 hr ago",
         1719739000,
         {"3a2b1c0"},
         {{"feature/gpu-pipeline", Local}}},
        {"b2c3d4e",
         "Cache bind groups per material",
         "Tomas",
         "yesterday",
         1719660000,
         {"7d6e5f4"},
         {}},
        {"3a2b1c0",
         "Sketch the pipeline builder",
         "Lena Brandt",
         "yesterday",
         1719655000,
         {"7d6e5f4"},
         {{"origin/feature/gpu-pipeline", Remote}}},
        {"7d6e5f4",
         "Release 0.4.0 — scene encoder migration",
         "Tomas",
         "2 days ago",
         1719570000,
         {"5c4b3a2"},
         {{"origin/main", Remote}, {"v0.4.0", Tag}}},
        {"5c4b3a2",
         "Fix scene memory leak on resize",
         "Ruth K.",
         "3 days ago",
         1719480000,
         {"2c3d4e5"},
         {{"fix/scene-leak", Local}}},
        {"2c3d4e5",
         "Hotfix: text shaping advance",
         "Ruth K.",
         "4 days ago",
         1719400000,
         {"8a9b0c1"},
         {{"v0.3.2", Tag}}},
        {"8a9b0c1",
         "Initial renderer skeleton",
         "Tomas",
         "1 week ago",
         1719000000,
         {},
         {{"v0.3.0", Tag}}},
    };
    ASSERT_EQ(s.history.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const CommitSummary& c = s.history[i];
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(c.id, rows[i].id);
        EXPECT_EQ(c.summary, rows[i].summary);
        EXPECT_EQ(c.author_name, rows[i].author);
        EXPECT_FALSE(c.author_email.empty());
        EXPECT_EQ(c.relative_time, rows[i].relative_time);
        EXPECT_EQ(c.time, rows[i].time);
        EXPECT_EQ(c.parents, rows[i].parents);
        EXPECT_EQ(c.refs, rows[i].refs);
        // Only the merge at index 0 carries its files; every other row's list is empty.
        EXPECT_EQ(c.files.empty(), i != 0);
    }

    EXPECT_TRUE(s.history[0].body.starts_with("Bring the new GPU render pipeline onto main.\n\n"));
    // The merge body has exactly three newlines: the blank line after its opening sentence
    // accounts for two of them.
    EXPECT_EQ(std::count(s.history[0].body.begin(), s.history[0].body.end(), '\n'), 3);
    EXPECT_EQ(s.history[4].body, "Cuts over scene encoding to the new encoder.");
    EXPECT_EQ(s.history[7].body, "First commit. Window, surface, clear color.");
    // Bodies at indices 1 and 5 are present but not pinned; 2, 3 and 6 have none.
    for (size_t i : {1u, 5u})
        EXPECT_FALSE(s.history[i].body.empty()) << s.history[i].id;
    for (size_t i : {2u, 3u, 6u})
        EXPECT_TRUE(s.history[i].body.empty()) << s.history[i].id;
    EXPECT_EQ(s.history[0].files,
              (std::vector<ChangeEntry>{
                  {"src/render/pipeline.cpp", std::nullopt, 58, 0, Area::Staged, Kind::Added}}));
}

TEST(Demonstration, MergeGivesTwoLanes) {
    RepoSnapshot s = demonstration().snapshot;
    EXPECT_EQ(s.graph_width, 2u);
    std::vector<uint64_t> lanes;
    for (const CommitSummary& c : s.history)
        lanes.push_back(c.lane);
    // The two feature commits, 9f8e7d6 at row 1 and 3a2b1c0 at row 3, sit on lane 1; everything
    // else stays on lane 0.
    EXPECT_EQ(lanes, (std::vector<uint64_t>{0, 1, 0, 1, 0, 0, 0, 0}));

    // Recomputing the graph from the history must reproduce the stored lanes; each edge reads
    // {from row, from lane, to row, to lane}, e.g. {3, 1, 4, 0} runs from 3a2b1c0 on lane 1 down
    // to 7d6e5f4 on lane 0.
    const HistoryGraph graph = compute_graph(s.history);
    EXPECT_EQ(graph.lanes, lanes);
    EXPECT_EQ(graph.edges, (std::vector<GraphEdge>{
                               {0, 0, 2, 0}, // merge -> b2c3d4e, first parent
                               {0, 0, 1, 1}, // merge -> 9f8e7d6 on a new lane
                               {1, 1, 3, 1},
                               {2, 0, 4, 0},
                               {3, 1, 4, 0}, // the feature lane joins 7d6e5f4
                               {4, 0, 5, 0},
                               {5, 0, 6, 0},
                               {6, 0, 7, 0},
                           }));
    EXPECT_EQ(graph.width, 2u);
}

TEST(Demonstration, DiffTableKeysInMapOrder) {
    const DiffTable diffs = demonstration().diffs;
    std::vector<DiffKey> keys;
    // Iteration follows the table's key order: by path, then the staged flag; each diff must name
    // its key's path and the language language_of gives for it.
    for (const auto& [key, diff] : diffs) {
        keys.push_back(key);
        EXPECT_EQ(diff.path, key.first);
        EXPECT_EQ(diff.language, language_of(key.first));
    }
    EXPECT_EQ(keys, (std::vector<DiffKey>{
                        {"CMakeLists.txt", false},
                        {"docs/rendering.md", false},
                        {"src/app.cpp", false},
                        {"src/gpu/device.cpp", true},
                        {"src/legacy/blit.cpp", false},
                        {"src/render/pipeline.cpp", true},
                        {"src/render/scene.cpp", true},
                        {"src/render/shaders/blur.wgsl", false},
                    }));
}

TEST(Demonstration, SceneDiff) {
    const FileDiff d = diff_of(demonstration(), "src/render/scene.cpp", true);
    // Hunk 0 holds 8 context, 1 deleted and 3 added lines, giving 9 old and 11 new as its header
    // says; hunk 1 holds 5 context, 1 deleted and 5 added, so 6 old but only 10 new against the
    // header's 12.
    EXPECT_EQ(kinds(d), "FFFF@   -++  +   @    -+++++ ");
    EXPECT_EQ(hunk_headers(d), (std::vector<std::string>{"@@ -12,9 +12,11 @@ class Scene {",
                                                         "@@ -48,6 +50,12 @@ class Scene {"}));
    EXPECT_TRUE(d.lines[0].text.starts_with("diff --git "));
    EXPECT_TRUE(d.lines[1].text.starts_with("index "));
    EXPECT_TRUE(d.lines[2].text.starts_with("--- "));
    EXPECT_TRUE(d.lines[3].text.starts_with("+++ "));
    ASSERT_EQ(d.hunks.size(), 2u);
    EXPECT_EQ(d.hunks[0].heading, d.hunks[1].heading);
    // The hunks are contiguous: the first ends at the second's header line.
    EXPECT_EQ(d.hunks[0].end, d.hunks[1].start);
    EXPECT_EQ(sides(d, 0), (std::pair<size_t, size_t>{9, 11}));
    EXPECT_EQ(sides(d, 1).first, 6u); // the stored counts leave the new side short of 12
    // The added flush line must appear exactly once across both hunks.
    EXPECT_EQ(std::count_if(d.lines.begin(), d.lines.end(),
                            [](const DiffLine& l) {
                                return l.kind == DiffLineKind::Added &&
                                       l.text.ends_with(
                                           "// Flush the compute blur pass before presenting.");
                            }),
              1);
    EXPECT_FALSE(d.is_new || d.is_deleted || d.is_binary);
}

TEST(Demonstration, NewFileDiffs) {
    const LoadedRepository demo = demonstration();
    struct Case {
        std::string path;
        bool staged;
        std::string header;
        uint32_t added;
    };
    for (const Case& c : {Case{"src/render/pipeline.cpp", true, "@@ -0,0 +1,20 @@", 20},
                          Case{"docs/rendering.md", false, "@@ -0,0 +1,12 @@", 11},
                          Case{"src/render/shaders/blur.wgsl", false, "@@ -0,0 +1,10 @@", 9}}) {
        SCOPED_TRACE(c.path);
        const FileDiff& d = diff_of(demo, c.path, c.staged);
        // Five file-header lines (diff, new file mode, index, ---, +++) precede one hunk of added
        // lines only; for two of the three files the header claims one line more than is present.
        EXPECT_EQ(kinds(d), "FFFFF@" + std::string(c.added, '+'));
        EXPECT_EQ(d.lines[1].text, "new file mode 100644");
        EXPECT_EQ(hunk_headers(d), std::vector<std::string>{c.header});
        EXPECT_TRUE(d.is_new);
        EXPECT_FALSE(d.is_deleted);
        // The last line's new number equals the added count, so new-side numbering starts at 1.
        EXPECT_EQ(d.lines.back().new_no, c.added);
    }
}

TEST(Demonstration, RenameDiffLineByLine) {
    const FileDiff d = diff_of(demonstration(), "src/gpu/device.cpp", true);
    EXPECT_EQ(d.old_path, "src/gpu/adapter.cpp");
    // Seven file-header lines carry the rename; the one hunk alternates a deleted/added pair with
    // two context lines, twice.
    EXPECT_EQ(kinds(d), "FFFFFFF@-+  -+  ");
    ASSERT_EQ(d.lines.size(), 16u);
    std::vector<std::string> headers;
    for (size_t i = 0; i < 8; ++i)
        headers.push_back(d.lines[i].text);
    EXPECT_EQ(headers, (std::vector<std::string>{
                           "diff --git a/src/gpu/adapter.cpp b/src/gpu/device.cpp",
                           "similarity index 92%",
                           "rename from src/gpu/adapter.cpp",
                           "rename to src/gpu/device.cpp",
                           "index 1122334..5566778 100644",
                           "--- a/src/gpu/adapter.cpp",
                           "+++ b/src/gpu/device.cpp",
                           "@@ -1,6 +1,6 @@",
                       }));
    EXPECT_NE(d.lines[8].text.find("GPU adapter selection"), std::string::npos);
    EXPECT_NE(d.lines[9].text.find("GPU device and adapter selection"), std::string::npos);
    EXPECT_NE(d.lines[10].text.find("adapter"), std::string::npos);
    EXPECT_EQ(d.lines[11].text, ""); // an empty line of the text
    EXPECT_EQ(d.lines[11].old_no, 3u);
    EXPECT_EQ(d.lines[11].new_no, 3u);
    EXPECT_EQ(d.lines[12].text, "struct AdapterPick {");
    EXPECT_EQ(d.lines[13].text, "struct DevicePick {");
    EXPECT_NE(d.lines[14].text.find("adapter;"), std::string::npos);
    EXPECT_EQ(d.lines[15].text, "};");
    EXPECT_EQ(sides(d, 0), (std::pair<size_t, size_t>{6, 6}));
}

TEST(Demonstration, UnstagedModifiedAndDeletedDiffs) {
    const LoadedRepository demo = demonstration();

    const FileDiff& app = diff_of(demo, "src/app.cpp", false);
    EXPECT_EQ(kinds(app), "FFFF@ -+++ - +   -+ ");
    ASSERT_EQ(app.hunks.size(), 1u);
    EXPECT_TRUE(hunk_headers(app)[0].starts_with("@@ -30,10 +30,11 @@ "));
    EXPECT_EQ(app.hunks[0].heading, "class App {");
    // Only the old side is checked against the header's 10: 7 context plus 3 deleted lines.
    EXPECT_EQ(sides(app, 0).first, 10u);

    const FileDiff& manifest = diff_of(demo, "CMakeLists.txt", false);
    EXPECT_EQ(kinds(manifest), "FFFF@    -+ + ");
    ASSERT_EQ(manifest.hunks.size(), 1u);
    EXPECT_TRUE(hunk_headers(manifest)[0].starts_with("@@ -8,7 +8,8 @@ "));
    EXPECT_FALSE(manifest.hunks[0].heading.empty());
    // Six context lines, one deleted and two added give 7 old and 8 new, matching the header.
    EXPECT_EQ(sides(manifest, 0), (std::pair<size_t, size_t>{7, 8}));

    const FileDiff& blit = diff_of(demo, "src/legacy/blit.cpp", false);
    // A deleted file shows five header lines, "deleted file mode" among them, then only deleted
    // lines.
    EXPECT_EQ(kinds(blit), "FFFFF@------");
    EXPECT_EQ(blit.lines[1].text, "deleted file mode 100644");
    EXPECT_EQ(hunk_headers(blit), std::vector<std::string>{"@@ -1,8 +0,0 @@"});
    EXPECT_TRUE(blit.is_deleted);
    EXPECT_FALSE(blit.is_new);
}

// Two calls must give equal snapshots and diffs; the relative times are fixed strings such as "2
// hr ago", so nothing here may follow the wall clock.
TEST(Demonstration, DoesNotDependOnTheClock) {
    const LoadedRepository first = demonstration();
    const LoadedRepository second = demonstration();
    EXPECT_EQ(first.snapshot, second.snapshot);
    EXPECT_EQ(first.diffs, second.diffs);
}

} // namespace
} // namespace git_client
