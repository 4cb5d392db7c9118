// A tree large enough to be compared with the index in two halves: the halves cover every path
// once, and the load gives the same snapshot as the reference, with changes on both sides of the
// cut and at the cut itself.
#include "core/git_handles.hpp"
#include "repo/snapshot_reference.hpp"
#include "repo/workdir_halves.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::TestRepo;

// Five sibling directories under m/ hold the index, each less than a quarter of it; the middle
// entry lies in m/d15, whose neighbour m/d1 is a prefix of its name.
void large_tree(const TestRepo& repo) {
    const size_t per_directory = min_entries_to_split / 5 + 50;
    for (const char* directory : {"m/d0", "m/d1", "m/d15", "m/d2", "m/d3"})
        for (size_t i = 0; i < per_directory; ++i)
            repo.write(std::string(directory) + "/f" + std::to_string(i) + ".txt",
                       std::to_string(i) + "\n");
    repo.write("a.txt", "a\n");
    repo.write("z/last.txt", "z\n");
    repo.write("m/d15.txt", "beside the directory\n");
    repo.write(".gitignore", "*.log\n");
    repo.write("m/d3/.gitattributes", "*.txt -diff\n");
    repo.git({"add", "."});
    repo.git({"commit", "-q", "-m", "large"});
}

void change_both_sides(const TestRepo& repo) {
    repo.write("a.txt", "changed\n");
    repo.write("m/d1/f3.txt", "changed\n");
    repo.write("m/d15/f7.txt", "changed\n");
    repo.remove("m/d2/f9.txt");
    repo.write("m/d15.txt", "changed too\n");
    repo.write("z/last.txt", "changed\n");
    repo.write("m/d1/new.txt", "untracked\n");
    repo.write("m/d15/new/deep.txt", "untracked\n");
    repo.write("m/d9/new.txt", "untracked\n");
    repo.write("m/d15/skip.log", "ignored\n");
    repo.write("zz-new.txt", "untracked\n");
    // Attributes the index alone still holds, read by the second half's handle.
    repo.remove("m/d3/.gitattributes");
    repo.write("m/d3/f5.txt", "changed, shown as binary\n");
    repo.write("m/d2/f1.txt", "staged\n");
    repo.git({"add", "m/d2/f1.txt"});
}

git_index* index_of(const RepositoryPtr& repo, IndexPtr& owner) {
    git_index* raw = nullptr;
    EXPECT_EQ(git_repository_index(&raw, repo.get()), 0);
    owner.reset(raw);
    return raw;
}

TEST(WorkdirHalves, CutAtTheMiddleDirectoryWithEveryNameOnOneSide) {
    const TestRepo repo("halves");
    large_tree(repo);
    change_both_sides(repo);
    git_repository* raw = nullptr;
    ASSERT_EQ(git_repository_open(&raw, repo.path().c_str()), 0);
    const RepositoryPtr opened(raw);
    IndexPtr index;
    const auto halves = split_workdir(index_of(opened, index), repo.path().string());
    ASSERT_TRUE(halves.has_value());
    const auto in = [](const std::vector<std::string>& side, const char* path) {
        return std::ranges::find(side, path) != side.end();
    };
    for (const char* path : {".gitignore", "a.txt", "m/d0", "m/d1"})
        EXPECT_TRUE(in(halves->first, path)) << path;
    for (const char* path : {"m/d15", "m/d15.txt", "m/d2", "m/d3", "m/d9", "z", "zz-new.txt"})
        EXPECT_TRUE(in(halves->second, path)) << path;
    for (const auto* side : {&halves->first, &halves->second})
        EXPECT_FALSE(in(*side, ".git") || in(*side, "m"));
}

TEST(WorkdirHalves, TheLoadInHalvesIsTheReferenceLoad) {
    const TestRepo repo("halves");
    large_tree(repo);
    change_both_sides(repo);
    testing::expect_same_as_reference(repo);

    // The directory at the cut replaced by a file, and a file beside it by a directory.
    std::filesystem::remove_all(repo.path() / "m" / "d15");
    repo.write("m/d15", "now a file\n");
    repo.remove("m/d15.txt");
    repo.write("m/d15.txt/inside.txt", "now a directory\n");
    testing::expect_same_as_reference(repo);
}

TEST(WorkdirHalves, ASmallIndexIsComparedWhole) {
    const TestRepo repo("halves");
    repo.commit_file("only.txt", "one\n", "one");
    git_repository* raw = nullptr;
    ASSERT_EQ(git_repository_open(&raw, repo.path().c_str()), 0);
    const RepositoryPtr opened(raw);
    IndexPtr index;
    EXPECT_FALSE(split_workdir(index_of(opened, index), repo.path().string()));
}

} // namespace
} // namespace git_client
