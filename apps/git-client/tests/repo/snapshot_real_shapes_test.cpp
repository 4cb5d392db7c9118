// The shapes that real repositories have and synthetic ones lacked, each compared with the git
// CLI on the same repository, through the load and through the reference load: names whose
// characters sort before '/' beside a directory of the same prefix, directories that look like
// git's own, submodules with and without a checkout, line-ending attributes, sparse checkouts,
// files added with intent to add, type and mode changes, and enough entries for every shortcut
// of the load to run.
#include "repo/diff_parser.hpp"
#include "repo/snapshot_loader.hpp"
#include "repo/snapshot_reference.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::TestRepo;

// More entries than any shortcut of the load needs before it runs.
constexpr int many_files = 2100;

// Names in which ',', '-' and '.' (which sort before '/') follow a prefix that is also a
// directory, so that index order and directory order differ.
const char* const prefix_traps[] = {
    "a,b/x.txt",
    "a,b,c/y.txt",
    "a/z.txt",
    "a-b/x.txt",
    "a.b/x.txt",
    "a.txt",
    "a",
    "ab/x.txt",
    "t/text/f.txt",
    "t/text,eol_lf/f.txt",
    "t/text,eol_lf,x/f.txt",
    "t/text-x",
    "t/text.d/g.txt",
};

void write_many(const TestRepo& repo) {
    for (int i = 0; i < many_files; ++i)
        repo.write("bulk/d" + std::to_string(i % 40) + "/f" + std::to_string(i) + ".txt",
                   "line " + std::to_string(i) + "\n");
}

void commit_all(const TestRepo& repo, const std::string& message) {
    repo.git({"add", "-A"});
    repo.git({"commit", "-q", "-m", message});
}

// A tracked tree full of prefixes, git-like directories and many entries; clean, then changed
// beside each trap.
void real_tree(const TestRepo& repo) {
    for (const char* path : prefix_traps)
        repo.write(path, std::string(path) + "\n");
    for (const char* dir : {"fixtures/sub/.gitted", "fixtures/.gitted"})
        for (const char* name : {"HEAD", "config", "index", "refs/heads/main", "info/exclude"})
            repo.write(std::string(dir) + "/" + name, std::string(name) + "\n");
    write_many(repo);
    commit_all(repo, "real tree");
}

void dirty_real_tree(const TestRepo& repo) {
    real_tree(repo);
    repo.write("a,b/x.txt", "changed\n");
    repo.write("a.txt", "changed\n");
    repo.git({"add", "a.txt"});
    repo.write("a-b/new.txt", "new\n");
    repo.write("a/new,1.txt", "new\n");
    repo.write("t/text,eol_lf,y/new.txt", "new\n");
    repo.write("fixtures/.gitted/objects/new", "new\n");
    repo.remove("bulk/d3/f3.txt");
    repo.write("bulk/d7/f1007.txt", "edited\n");
    repo.write("bulk/d39/new.txt", "new\n");
}

// Enough changed files for the working tree's patches to be printed on two cores, the traps
// among them.
void wide_changes(const TestRepo& repo) {
    real_tree(repo);
    for (int i = 0; i < many_files; i += 3)
        repo.write("bulk/d" + std::to_string(i % 40) + "/f" + std::to_string(i) + ".txt",
                   "edited " + std::to_string(i) + "\n");
    for (const char* path : prefix_traps)
        if (std::string(path).find('/') != std::string::npos)
            repo.write(std::string(path) + ".new", "untracked\n");
    for (int i = 0; i < 200; ++i)
        repo.write("bulk/new" + std::to_string(i % 7) + "/u" + std::to_string(i) + ".txt", "u\n");
}

// One submodule checked out and modified, one recorded without a checkout.
void submodules(const TestRepo& repo) {
    const TestRepo inner("inner");
    inner.commit_file("i.txt", "one\n", "inner one");
    repo.commit_file("top.txt", "top\n", "top");
    repo.git({"-c", "protocol.file.allow=always", "submodule", "add", "-q", inner.path().string(),
              "sub"});
    repo.git({"update-index", "--add", "--cacheinfo", "160000," + inner.head_id() + ",absent"});
    repo.git({"commit", "-q", "-m", "submodules"});
    repo.write("sub/i.txt", "changed inside\n");
    repo.write("sub-notes.txt", "beside\n");
}

// Line-ending attributes: converted text, a fixed eol, a file committed with CRLF.
void line_endings(const TestRepo& repo) {
    repo.write(".gitattributes", "*.txt text\n*.bat text eol=crlf\n*.bin -text\n");
    repo.write("unix.txt", "one\ntwo\n");
    repo.write("run.bat", "echo 1\r\necho 2\r\n");
    repo.write("data.bin", "a\r\nb\r\n");
    commit_all(repo, "attributes");
    repo.write("unix.txt", "one\r\ntwo\r\nthree\r\n");
    repo.write("run.bat", "echo 1\r\necho 3\r\n");
    repo.write("data.bin", "a\r\nc\r\n");
    repo.write("new.txt", "crlf\r\n");
}

// A file that became a link (staged), a link that became a file (not staged), a mode change,
// a file added with intent to add and one added so and deleted again.
void kinds(const TestRepo& repo) {
    repo.write("f", "text\n");
    repo.write("g-target", "g\n");
    repo.write("run.sh", "echo\n");
    std::filesystem::create_symlink("g-target", repo.path() / "g");
    commit_all(repo, "kinds");
    repo.remove("f");
    std::filesystem::create_symlink("g-target", repo.path() / "f");
    repo.git({"add", "f"});
    repo.remove("g");
    repo.write("g", "now a file\n");
    std::filesystem::permissions(repo.path() / "run.sh", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    repo.write("intent.txt", "one\ntwo\n");
    repo.write("intent-gone.txt", "x\n");
    repo.git({"add", "-N", "intent.txt", "intent-gone.txt"});
    repo.remove("intent-gone.txt");
}

// A cone-mode sparse checkout: the files outside it are absent on purpose, not deleted.
void sparse(const TestRepo& repo) {
    real_tree(repo);
    repo.git({"sparse-checkout", "set", "--cone", "t"});
    repo.write("t/text/f.txt", "changed in the cone\n");
    repo.write("outside.txt", "untracked at the top\n");
}

struct Shape {
    const char* name;
    std::function<void(const TestRepo&)> make;
};

class RealShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(RealShapes, ListsAndCountsAgreeWithGit) {
    const TestRepo repo(GetParam().name);
    GetParam().make(repo);
    for (const bool reference : {false, true}) {
        SCOPED_TRACE(reference ? "reference load" : "load");
        const auto loaded = load(repo.path().string(), LoadOptions{.reference = reference});
        ASSERT_TRUE(loaded);
        const RepoSnapshot& s = loaded->snapshot;
        EXPECT_EQ(testing::snapshot_status(s), testing::cli_status(repo));
        EXPECT_EQ(testing::snapshot_counts(s.staged), testing::cli_numstat(repo, true));
        EXPECT_EQ(testing::snapshot_counts(s.unstaged), testing::cli_numstat(repo, false));
        // Every listed change can be read, and only listed changes have a diff.
        for (const auto& [list, staged] :
             {std::pair{&s.staged, true}, std::pair{&s.unstaged, false},
              std::pair{&s.untracked, false}})
            for (const ChangeEntry& entry : *list)
                EXPECT_TRUE(loaded->diffs.contains({entry.path, staged})) << entry.path;
        size_t listed = s.staged.size() + s.unstaged.size() + s.untracked.size();
        EXPECT_LE(loaded->diffs.size(), listed);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RealShapes,
                         ::testing::Values(Shape{"clean", real_tree},
                                           Shape{"dirty", dirty_real_tree},
                                           Shape{"wide", wide_changes},
                                           Shape{"submodules", submodules},
                                           Shape{"line_endings", line_endings},
                                           Shape{"kinds", kinds}, Shape{"sparse", sparse}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file whose type changed reads as its two sides, and its mode change as headers.
TEST(RealShapesDiffs, TypeAndModeChangesReadAsTheirSides) {
    const TestRepo repo("kinds-diffs");
    kinds(repo);
    const auto loaded = load(repo.path().string());
    ASSERT_TRUE(loaded);
    const FileDiff& link = loaded->diffs.at({"f", true});
    EXPECT_FALSE(link.is_new);
    EXPECT_FALSE(link.is_deleted);
    EXPECT_EQ(deleted_count(link), 1u);
    EXPECT_EQ(added_count(link), 1u);
    EXPECT_EQ(link.hunks.size(), 2u);
    const FileDiff& mode = loaded->diffs.at({"run.sh", false});
    ASSERT_EQ(mode.lines.size(), 3u);
    EXPECT_EQ(mode.lines[1].text, "old mode 100644");
    EXPECT_EQ(mode.lines[2].text, "new mode 100755");
    EXPECT_TRUE(loaded->diffs.at({"intent.txt", false}).is_new);
}

} // namespace
} // namespace git_client
