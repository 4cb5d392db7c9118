/*
 * Builds a fixed, in-memory LoadedRepository that needs no repository on disk and no libgit2 call.
 * It holds staged, unstaged and untracked changes, parsed diffs keyed by path and a flag, and an
 * eight-commit history with its graph width. Branches, tags, stashes, remotes and the user's
 * identity complete it. demonstration() runs the helpers in order; the graph width is computed
 * only after the history is filled.
 */
#include "repo/demonstration.hpp"

#include "repo/demonstration_texts.hpp"
#include "repo/diff_parser.hpp"

namespace git_client {
namespace {

// Every source file of the demonstration project is a C++ file; the build manifest is CMake's.
constexpr std::string_view scene_path = "src/render/scene.cpp";
constexpr std::string_view pipeline_path = "src/render/pipeline.cpp";
constexpr std::string_view device_path = "src/gpu/device.cpp";
constexpr std::string_view adapter_path = "src/gpu/adapter.cpp";
constexpr std::string_view app_path = "src/app.cpp";
constexpr std::string_view manifest_path = "CMakeLists.txt";
constexpr std::string_view blit_path = "src/legacy/blit.cpp";
constexpr std::string_view docs_path = "docs/rendering.md";
constexpr std::string_view blur_path = "src/render/shaders/blur.wgsl";

constexpr std::string_view tomas_name = "Tomas";
constexpr std::string_view tomas_email = "tomas@renderer.example";
constexpr std::string_view lena_name = "Lena Brandt";
constexpr std::string_view lena_email = "lena.brandt@renderer.example";
constexpr std::string_view ruth_name = "Ruth K.";
constexpr std::string_view ruth_email = "ruth.k@renderer.example";

// The parameters come in a different order from the aggregate's fields: the optional old path is
// placed second, after the path. It is set only for the renamed entry.
ChangeEntry entry(std::string_view path, ChangeArea area, ChangeKind kind, uint32_t additions,
                  uint32_t deletions, std::optional<std::string> old_path = std::nullopt) {
    return ChangeEntry{std::string(path), std::move(old_path), additions, deletions, area, kind};
}

void fill_changes(RepoSnapshot& s) {
    using Area = ChangeArea;
    using Kind = ChangeKind;
    // The renamed file counts 3 added and 3 deleted lines and keeps the adapter path as its old
    // path.
    s.staged = {
        entry(scene_path, Area::Staged, Kind::Modified, 24, 6),
        entry(pipeline_path, Area::Staged, Kind::Added, 58, 0),
        entry(device_path, Area::Staged, Kind::Renamed, 3, 3, std::string(adapter_path)),
    };
    s.unstaged = {
        entry(app_path, Area::Unstaged, Kind::Modified, 11, 4),
        entry(manifest_path, Area::Unstaged, Kind::Modified, 2, 1),
        entry(blit_path, Area::Unstaged, Kind::Deleted, 0, 41),
    };
    s.untracked = {
        entry(docs_path, Area::Untracked, Kind::Untracked, 92, 0),
        entry(blur_path, Area::Untracked, Kind::Untracked, 37, 0),
    };
}

DiffTable make_diffs() {
    namespace text = demonstration_texts;
    // The flag is true for exactly the three staged files and false for the unstaged and untracked
    // ones. This matches the lists filled by fill_changes, so each listed file has one diff.
    const std::pair<DiffKey, std::string_view> sources[] = {
        {{std::string(scene_path), true}, text::scene},
        {{std::string(pipeline_path), true}, text::pipeline},
        {{std::string(device_path), true}, text::device},
        {{std::string(app_path), false}, text::app},
        {{std::string(manifest_path), false}, text::manifest},
        {{std::string(blit_path), false}, text::blit},
        {{std::string(docs_path), false}, text::docs},
        {{std::string(blur_path), false}, text::blur},
    };
    DiffTable diffs;
    // The keys are all distinct, so each insert_or_assign adds a new entry; file_diff parses the
    // text under the key's path.
    for (const auto& [key, diff_text] : sources)
        diffs.insert_or_assign(key, file_diff(key.first, diff_text));
    // The renamed file's diff is given the same old path as its staged entry. at() cannot throw
    // here because this key is in the table above.
    diffs.at({std::string(device_path), true}).old_path = std::string(adapter_path);
    return diffs;
}

// Copies each view into the summary's strings; parents and refs are moved in.
CommitSummary commit(std::string_view id, std::string_view summary, std::string_view body,
                     std::string_view author_name, std::string_view author_email,
                     std::string_view relative_time, int64_t time, std::vector<std::string> parents,
                     std::vector<RefLabel> refs) {
    CommitSummary c;
    c.id = id;
    c.summary = summary;
    c.body = body;
    c.author_name = author_name;
    c.author_email = author_email;
    c.relative_time = relative_time;
    c.parents = std::move(parents);
    c.refs = std::move(refs);
    c.time = time;
    return c;
}

std::vector<CommitSummary> make_history() {
    using enum RefKind;
    // Rows go newest first: each time is smaller than the one before, and every parent id names a
    // later row. Only the last row has no parent. The merge at the top lists b2c3d4e first, and
    // that is the parent its changes are compared with.
    std::vector<CommitSummary> rows;
    rows.push_back(commit("a1b2c3d", "Merge branch 'feature/gpu-pipeline'",
                          "Bring the new GPU render pipeline onto main.\n"
                          "\n"
                          "Adds the pipeline builder, the compute blur pass and\n"
                          "per-material bind group caching.",
                          tomas_name, tomas_email, "2 hr ago", 1719750000, {"b2c3d4e", "9f8e7d6"},
                          {{"HEAD", Head}, {"main", Local}}));
    // Only the merge row carries a file list: the pipeline file, added, with 58 lines.
    rows.back().files = {
        entry(pipeline_path, ChangeArea::Staged, ChangeKind::Added, 58, 0),
    };
    rows.push_back(commit("9f8e7d6", "Add compute blur pass",
                          "Separable Gaussian blur in two compute dispatches.", lena_name,
                          lena_email, "5 hr ago", 1719739000, {"3a2b1c0"},
                          {{"feature/gpu-pipeline", Local}}));
    rows.push_back(commit("b2c3d4e", "Cache bind groups per material", "", tomas_name, tomas_email,
                          "yesterday", 1719660000, {"7d6e5f4"}, {}));
    rows.push_back(commit("3a2b1c0", "Sketch the pipeline builder", "", lena_name, lena_email,
                          "yesterday", 1719655000, {"7d6e5f4"},
                          {{"origin/feature/gpu-pipeline", Remote}}));
    rows.push_back(commit("7d6e5f4", "Release 0.4.0 — scene encoder migration",
                          "Cuts over scene encoding to the new encoder.", tomas_name, tomas_email,
                          "2 days ago", 1719570000, {"5c4b3a2"},
                          {{"origin/main", Remote}, {"v0.4.0", Tag}}));
    rows.push_back(commit("5c4b3a2", "Fix scene memory leak on resize",
                          "Resizing recreated the depth target without releasing the old one.\n"
                          "Release it before creating the new target.",
                          ruth_name, ruth_email, "3 days ago", 1719480000, {"2c3d4e5"},
                          {{"fix/scene-leak", Local}}));
    rows.push_back(commit("2c3d4e5", "Hotfix: text shaping advance", "", ruth_name, ruth_email,
                          "4 days ago", 1719400000, {"8a9b0c1"}, {{"v0.3.2", Tag}}));
    rows.push_back(commit("8a9b0c1", "Initial renderer skeleton",
                          "First commit. Window, surface, clear color.", tomas_name, tomas_email,
                          "1 week ago", 1719000000, {}, {{"v0.3.0", Tag}}));
    return rows;
}

} // namespace

LoadedRepository demonstration() {
    LoadedRepository demo;
    RepoSnapshot& s = demo.snapshot;

    fill_changes(s);
    demo.diffs = make_diffs();
    s.history = make_history();
    // compute_graph reads the history just set, so it must run after make_history.
    s.graph_width = compute_graph(s.history).width;

    s.name = "renderer";
    s.head = "main";
    s.workdir = "/var/workspace/renderer";

    // The first boolean is set only for the branch that head names. The second is set only for the
    // two origin/ entries, which also have no upstream and zero counts.
    s.branches = {
        {"main", "a1b2c3d", "origin/main", 2, 0, true, false},
        {"feature/gpu-pipeline", "9f8e7d6", "origin/feature/gpu-pipeline", 4, 1, false, false},
        {"fix/scene-leak", "5c4b3a2", std::nullopt, 1, 0, false, false},
        {"origin/main", "7d6e5f4", std::nullopt, 0, 0, false, true},
        {"origin/feature/gpu-pipeline", "3a2b1c0", std::nullopt, 0, 0, false, true},
    };
    // The last tag has no message, so its optional is empty.
    s.tags = {
        {"v0.4.0", "7d6e5f4", "Release 0.4.0 — scene encoder migration"},
        {"v0.3.2", "2c3d4e5", "Hotfix: text shaping"},
        {"v0.3.0", "8a9b0c1", std::nullopt},
    };
    // The stashes are numbered 0 and 1 in list order.
    s.stashes = {
        {"WIP on main: experiment with msaa", "main", 0},
        {"WIP on feature/gpu-pipeline: bind group cache", "feature/gpu-pipeline", 1},
    };
    s.remotes = {
        {"origin", "git@code.example.org:tomas/renderer.git"},
        {"upstream", "https://code.example.org/graphics/renderer.git"},
    };

    // The identity is the same one that authored the head commit.
    s.user_name = tomas_name;
    s.user_email = tomas_email;
    return demo;
}

} // namespace git_client
