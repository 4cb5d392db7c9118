#include "repo/demonstration.hpp"
#include "repo/snapshot_json.hpp"
#include "repo/snapshot_loader.hpp"
#include "support/test_repo.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace git_client {
namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

struct DemoJson : ::testing::Test {
    void SetUp() override {
        LoadedRepository demo = demonstration();
        const HistoryGraph graph = compute_graph(demo.snapshot.history);
        text = snapshot_json(demo.snapshot, graph, demo.diffs);
        json = Json::parse(text);
    }
    std::string text;
    Json json;
};

TEST_F(DemoJson, PrettyPrintedWithFieldsInModelOrder) {
    EXPECT_TRUE(text.starts_with("{\n  \"name\": \"renderer\",\n"));
    EXPECT_TRUE(text.ends_with("}\n"));
    EXPECT_EQ(keys_of(json), (std::vector<std::string>{
                                 "name", "head", "workdir", "staged", "unstaged", "untracked",
                                 "history", "branches", "tags", "stashes", "remotes", "user_name",
                                 "user_email", "graph_width", "graph", "diffs"}));
    EXPECT_EQ(json["head"], "main");
    EXPECT_EQ(json["user_name"], "Tomas");
    EXPECT_EQ(json["graph_width"], 2);
}

TEST_F(DemoJson, ChangeEntries) {
    const Json& scene = json["staged"][0];
    EXPECT_EQ(keys_of(scene), (std::vector<std::string>{"path", "old_path", "additions",
                                                        "deletions", "area", "kind"}));
    EXPECT_EQ(scene, Json::parse(R"({"path": "src/render/scene.cpp", "old_path": null,
        "additions": 24, "deletions": 6, "area": "staged", "kind": "M"})"));
    EXPECT_EQ(json["staged"][1]["kind"], "A");
    EXPECT_EQ(json["staged"][2]["kind"], "R");
    EXPECT_EQ(json["staged"][2]["old_path"], "src/gpu/adapter.cpp");
    EXPECT_EQ(json["unstaged"][2]["kind"], "D");
    EXPECT_EQ(json["unstaged"][2]["area"], "unstaged");
    EXPECT_EQ(json["untracked"][0]["kind"], "?");
    EXPECT_EQ(json["untracked"][0]["area"], "untracked");
}

TEST_F(DemoJson, HistoryRowsWithRefKindsAsText) {
    const Json& merge = json["history"][0];
    EXPECT_EQ(keys_of(merge), (std::vector<std::string>{"id", "summary", "body", "author_name",
                                                        "author_email", "relative_time", "parents",
                                                        "refs", "files", "time", "lane"}));
    EXPECT_EQ(merge["id"], "a1b2c3d");
    EXPECT_EQ(merge["parents"], Json::parse(R"(["b2c3d4e", "9f8e7d6"])"));
    EXPECT_EQ(merge["refs"], Json::parse(R"([{"name": "HEAD", "kind": "head"},
                                            {"name": "main", "kind": "local"}])"));
    EXPECT_EQ(merge["files"][0]["path"], "src/render/pipeline.cpp");
    EXPECT_EQ(merge["time"], 1719750000);
    EXPECT_EQ(json["history"][1]["lane"], 1);
    EXPECT_EQ(json["history"][4]["summary"], "Release 0.4.0 — scene encoder migration");
    EXPECT_EQ(json["history"][4]["refs"], Json::parse(R"([{"name": "origin/main", "kind": "remote"},
                                                         {"name": "v0.4.0", "kind": "tag"}])"));
}

TEST_F(DemoJson, ReferencesStashesAndRemotes) {
    EXPECT_EQ(json["branches"][0], Json::parse(R"({"name": "main", "short_id": "a1b2c3d",
        "upstream": "origin/main", "ahead": 2, "behind": 0, "is_head": true, "is_remote": false})"));
    EXPECT_TRUE(json["branches"][3]["upstream"].is_null());
    EXPECT_EQ(json["tags"][2], Json::parse(R"({"name": "v0.3.0", "short_id": "8a9b0c1",
        "message": null})"));
    EXPECT_EQ(json["stashes"][1], Json::parse(R"({"message":
        "WIP on feature/gpu-pipeline: bind group cache", "branch": "feature/gpu-pipeline",
        "index": 1})"));
    EXPECT_EQ(keys_of(json["remotes"][0]), (std::vector<std::string>{"name", "url"}));
}

// Snapshots end up in bug reports: a password written into a remote URL stays at home.
TEST(SnapshotJsonRemotes, UrlsArePrintedWithoutTheirPassword) {
    const std::vector<std::pair<std::string, std::string>> urls = {
        {"https://ann:s3cret@example.test/r.git", "https://ann@example.test/r.git"},
        {"https://ann:p%40ss@example.test:8443/r.git", "https://ann@example.test:8443/r.git"},
        {"https://ann:pa@ss@example.test/r.git", "https://ann@example.test/r.git"},
        {"https://:s3cret@example.test/r.git", "https://example.test/r.git"},
        {"ssh://git:s3cret@example.test:2222/r.git", "ssh://git@example.test:2222/r.git"},
        {"https://ann@example.test/r.git", "https://ann@example.test/r.git"},
        {"https://example.test/a:b@c.git", "https://example.test/a:b@c.git"},
        {"git@example.test:team/r.git", "git@example.test:team/r.git"},
        {"/srv/git/a:b@c.git", "/srv/git/a:b@c.git"},
    };
    const testing::TestRepo repo("remotes");
    repo.commit_file("a.txt", "a\n", "one");
    for (std::size_t i = 0; i < urls.size(); ++i)
        repo.git({"remote", "add", "r" + std::to_string(i), urls[i].first});
    auto loaded = load(repo.path().string());
    ASSERT_TRUE(loaded);

    const Json json = Json::parse(
        snapshot_json(loaded->snapshot, compute_graph(loaded->snapshot.history), loaded->diffs));

    ASSERT_EQ(json["remotes"].size(), urls.size());
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const Json& remote = json["remotes"][i];
        ASSERT_EQ(remote["name"], "r" + std::to_string(i));
        EXPECT_EQ(remote["url"], urls[i].second) << urls[i].first;
    }
}

TEST_F(DemoJson, Graph) {
    const Json& graph = json["graph"];
    EXPECT_EQ(keys_of(graph), (std::vector<std::string>{"lanes", "edges", "width"}));
    EXPECT_EQ(graph["lanes"], Json::parse("[0, 1, 0, 1, 0, 0, 0, 0]"));
    EXPECT_EQ(graph["edges"].size(), 8u);
    EXPECT_EQ(graph["edges"][1],
              Json::parse(R"({"from_row": 0, "from_lane": 0, "to_row": 1, "to_lane": 1})"));
    EXPECT_EQ(graph["width"], 2);
}

TEST_F(DemoJson, DiffsInTableOrder) {
    std::vector<std::pair<std::string, bool>> order;
    for (const Json& diff : json["diffs"])
        order.emplace_back(diff["path"], diff["staged"]);
    EXPECT_EQ(order, (std::vector<std::pair<std::string, bool>>{
                         {"CMakeLists.txt", false},
                         {"docs/rendering.md", false},
                         {"src/app.cpp", false},
                         {"src/gpu/device.cpp", true},
                         {"src/legacy/blit.cpp", false},
                         {"src/render/pipeline.cpp", true},
                         {"src/render/scene.cpp", true},
                         {"src/render/shaders/blur.wgsl", false},
                     }));

    const Json& device = json["diffs"][3];
    EXPECT_EQ(keys_of(device),
              (std::vector<std::string>{"path", "staged", "language", "is_new", "is_deleted",
                                        "is_binary", "old_path", "hunks", "lines"}));
    EXPECT_EQ(device["language"], "cpp");
    EXPECT_EQ(device["old_path"], "src/gpu/adapter.cpp");
    EXPECT_TRUE(json["diffs"][0]["old_path"].is_null());
    EXPECT_EQ(device["hunks"][0], Json::parse(R"({"heading": "", "start": 7, "end": 16,
        "old_start": 1, "new_start": 1})"));
    EXPECT_EQ(device["lines"][0], Json::parse(R"({"text":
        "diff --git a/src/gpu/adapter.cpp b/src/gpu/device.cpp", "old_no": null, "new_no": null,
        "hunk": 0, "kind": "file_header"})"));
    EXPECT_EQ(device["lines"][7]["kind"], "hunk_header");
    EXPECT_EQ(device["lines"][8]["kind"], "deleted");
    EXPECT_EQ(device["lines"][9]["kind"], "added");
    EXPECT_TRUE(device["lines"][9]["old_no"].is_null());
    EXPECT_EQ(device["lines"][9]["new_no"], 1);
    EXPECT_EQ(device["lines"][11], Json::parse(R"({"text": "", "old_no": 3, "new_no": 3,
        "hunk": 0, "kind": "context"})"));
    EXPECT_TRUE(json["diffs"][4]["is_deleted"]);
    EXPECT_TRUE(json["diffs"][1]["is_new"]);
}

TEST(SnapshotJson, EmptyValuesAndInvalidBytesDoNotThrow) {
    RepoSnapshot snapshot;
    snapshot.name = "bad\xff name";
    std::string text;
    ASSERT_NO_THROW(text = snapshot_json(snapshot, HistoryGraph{}, DiffTable{}));
    const Json json = Json::parse(text);
    EXPECT_EQ(json["name"], "bad\xEF\xBF\xBD name");
    EXPECT_EQ(json["staged"], Json::array());
    EXPECT_EQ(json["diffs"], Json::array());
    EXPECT_EQ(json["graph"]["width"], 1);
}

} // namespace
} // namespace git_client
