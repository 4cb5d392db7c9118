#include "app/commit_changes_cache.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace git_client {
namespace {

FileDiff diff_of(std::string path) {
    FileDiff diff;
    diff.path = std::move(path);
    return diff;
}

CommitFile file(std::string path) {
    return {std::move(path), std::nullopt, 1, 0, ChangeKind::Added, false};
}

CommitFilesPart part(std::string commit, size_t first, std::vector<std::string> paths,
                     bool complete) {
    CommitFilesPart part{std::move(commit), 1, first, {}, complete};
    for (std::string& path : paths)
        part.files.push_back(file(std::move(path)));
    return part;
}

std::vector<std::string> paths(const CommitChangesView& view) {
    std::vector<std::string> found;
    for (const CommitFile& f : view.files)
        found.push_back(f.path);
    return found;
}

// The reader's parts build the list in order; a part that does not follow what is there is from an
// earlier reading and changes nothing, and a first part starts the list again.
TEST(CommitChangesCache, PartsBuildTheListInOrder) {
    CommitChangesCache cache;
    cache.take(part("c1", 0, {"a", "b"}, false));
    cache.take(part("c1", 5, {"x"}, false));
    cache.take(part("c1", 2, {"c"}, true));
    const CommitChangesView* view = cache.find("c1");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(paths(*view), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(view->complete);

    cache.take(part("c1", 0, {"a"}, false));
    EXPECT_EQ(paths(*cache.find("c1")), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(cache.find("c1")->complete);
}

// Only the last few commits shown are kept; showing one again keeps it longer.
TEST(CommitChangesCache, KeepsTheCommitsShownLast) {
    CommitChangesCache cache;
    for (size_t i = 0; i < CommitChangesCache::capacity; ++i)
        cache.take(part("c" + std::to_string(i), 0, {"f"}, true));
    (void)cache.entry("c0");
    cache.take(part("new", 0, {"f"}, true));
    EXPECT_NE(cache.find("c0"), nullptr);
    EXPECT_EQ(cache.find("c1"), nullptr);
    EXPECT_NE(cache.find("new"), nullptr);
}

// Diffs and failures land in their commit's entry; those of commits no longer kept are dropped.
TEST(CommitChangesCache, DiffsAndFailuresGoToTheirCommit) {
    CommitChangesCache cache;
    cache.take(part("c1", 0, {"a", "b"}, true));
    cache.take(CommitWorkFailed{CommitWork::Diff, "c1", 1, "too large"});
    cache.take(CommitDiffRead{"c1", 0, diff_of("a")});
    cache.take(CommitDiffRead{"gone", 0, diff_of("a")});
    cache.take(CommitWorkFailed{CommitWork::Files, "gone", 0, "bad"});
    const CommitChangesView& view = *cache.find("c1");
    EXPECT_EQ(view.diffs.at(0).path, "a");
    EXPECT_EQ(view.diff_failures.at(1), "too large");
    EXPECT_EQ(cache.find("gone"), nullptr);

    cache.take(CommitWorkFailed{CommitWork::Files, "c1", 0, "object missing"});
    EXPECT_EQ(cache.find("c1")->failure, "object missing");
    EXPECT_TRUE(cache.find("c1")->complete);
}

} // namespace
} // namespace git_client
