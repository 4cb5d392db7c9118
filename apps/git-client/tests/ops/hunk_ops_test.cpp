#include "local_ops_fixture.hpp"
#include "ops/hunk_ops.hpp"

#include <array>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace git_client {
namespace {

using testing::TestRepo;
using testing::local::failure_text;
using testing::local::index_and_status;
using testing::local::path_of;
using testing::local::porcelain;

// Thirty numbered lines with up to three changes far enough apart to make three hunks with 3
// context lines: two lines inserted after line 2, line 15 replaced, line 28 deleted.
std::string numbered(std::array<bool, 3> changed) {
    std::string text;
    for (int line = 1; line <= 30; ++line) {
        if (line == 15 && changed[1])
            text += "changed 15\n";
        else if (!(line == 28 && changed[2]))
            text += "line " + std::to_string(line) + "\n";
        if (line == 2 && changed[0])
            text += "inserted a\ninserted b\n";
    }
    return text;
}

constexpr std::array<bool, 3> unchanged = {false, false, false};
constexpr std::array<bool, 3> all_changed = {true, true, true};

std::array<bool, 3> only(size_t hunk) {
    std::array<bool, 3> flags = unchanged;
    flags[hunk] = true;
    return flags;
}

std::array<bool, 3> all_but(size_t hunk) {
    std::array<bool, 3> flags = all_changed;
    flags[hunk] = false;
    return flags;
}

struct Hunk {
    std::string old_range; // "-12,7" of the header: where the hunk sits in the old file
    std::string body;      // every line after the header
    bool operator==(const Hunk&) const = default;
};

std::vector<Hunk> hunks_of(const std::string& diff) {
    std::vector<Hunk> hunks;
    std::istringstream lines(diff);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("@@ ")) {
            hunks.push_back({line.substr(3, line.find(' ', 3) - 3), ""});
        } else if (!hunks.empty()) {
            hunks.back().body += line + "\n";
        }
    }
    return hunks;
}

class HunkOps : public ::testing::Test {
  protected:
    void SetUp() override {
        repo.commit_file("file.txt", numbered(unchanged), "base");
        repo.write("file.txt", numbered(all_changed));
        shown = hunks_of(repo.git({"diff"}));
        ASSERT_EQ(shown.size(), 3u);
    }
    [[nodiscard]] std::string path() const { return path_of(repo); }
    [[nodiscard]] std::vector<Hunk> staged_hunks() const {
        return hunks_of(repo.git({"diff", "--cached"}));
    }

    TestRepo repo{"hunks"};
    std::vector<Hunk> shown; // the unstaged hunks as the command line shows them
};

TEST_F(HunkOps, StagingHunkNStagesExactlyThatHunk) {
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        repo.git({"reset", "-q"});
        const Status staged = apply_hunk(path(), "file.txt", n, false);
        ASSERT_TRUE(staged) << staged.error().full_text();
        EXPECT_EQ(staged_hunks(), std::vector<Hunk>{shown[n]});
        EXPECT_EQ(repo.git({"show", ":file.txt"}), numbered(only(n)));
        EXPECT_EQ(repo.read("file.txt"), numbered(all_changed));
    }
}

TEST_F(HunkOps, UnstagingAHunkRestoresThePreviousStagedDiff) {
    ASSERT_TRUE(apply_hunk(path(), "file.txt", 2, false));
    const std::string staged_before = repo.git({"diff", "--cached"});
    ASSERT_TRUE(apply_hunk(path(), "file.txt", 0, false));
    ASSERT_EQ(staged_hunks().size(), 2u);

    const Status unstaged = apply_hunk(path(), "file.txt", 0, true);
    ASSERT_TRUE(unstaged) << unstaged.error().full_text();
    EXPECT_EQ(repo.git({"diff", "--cached"}), staged_before);
    EXPECT_EQ(repo.read("file.txt"), numbered(all_changed));
}

TEST_F(HunkOps, UnstagingHunkNOfAFullyStagedFileLeavesTheOthersStaged) {
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        repo.git({"add", "file.txt"});
        ASSERT_TRUE(apply_hunk(path(), "file.txt", n, true));
        EXPECT_EQ(repo.git({"show", ":file.txt"}), numbered(all_but(n)));
        EXPECT_EQ(repo.read("file.txt"), numbered(all_changed));
    }
}

TEST_F(HunkOps, DiscardingHunkNRevertsOnlyThatHunkInTheWorkingTree) {
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        repo.write("file.txt", numbered(all_changed));
        const std::string index_before = repo.git({"ls-files", "--stage"});
        const Status discarded = discard_hunk(path(), "file.txt", n);
        ASSERT_TRUE(discarded) << discarded.error().full_text();
        EXPECT_EQ(repo.read("file.txt"), numbered(all_but(n)));
        EXPECT_EQ(repo.git({"ls-files", "--stage"}), index_before);
    }
}

TEST_F(HunkOps, AnyHunkOfAnUntrackedFileStagesTheWholeFile) {
    repo.write("notes/new.txt", "first\nsecond\n");
    ASSERT_TRUE(apply_hunk(path(), "notes/new.txt", 7, false));
    EXPECT_EQ(repo.git({"show", ":notes/new.txt"}), "first\nsecond\n");
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-status"}), "A\tnotes/new.txt\n");
}

TEST_F(HunkOps, DiscardingAHunkOfAnUntrackedFileFindsNoHunk) {
    repo.write("new.txt", "first\n");
    EXPECT_EQ(failure_text(discard_hunk(path(), "new.txt", 0)), "hunk 0 not found for new.txt");
    EXPECT_EQ(repo.read("new.txt"), "first\n");
}

// A deletion is one hunk that libgit2 applies whole, without offering it to the hunk callback.
TEST_F(HunkOps, AWholeFileDeletionIsHunkZero) {
    repo.commit_file("doomed.txt", "a\nb\n", "doomed");
    repo.remove("doomed.txt");
    ASSERT_TRUE(apply_hunk(path(), "doomed.txt", 0, false));
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-status"}), "D\tdoomed.txt\n");

    repo.write("added.txt", "new\n");
    repo.git({"add", "added.txt"});
    ASSERT_TRUE(apply_hunk(path(), "added.txt", 0, true));
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-status"}), "D\tdoomed.txt\n");
    EXPECT_EQ(repo.read("added.txt"), "new\n");
}

// A missing hunk is found before anything is applied, even where libgit2 would have applied a
// deletion whole or written an empty file.
TEST_F(HunkOps, AHunkIndexPastTheEndFailsAndChangesNothing) {
    repo.commit_file("doomed.txt", "a\nb\n", "doomed");
    repo.remove("doomed.txt");
    repo.write("added.txt", "new\n");
    repo.git({"add", "added.txt"});
    struct Case {
        const char* name;
        std::function<Status(const std::string&)> operation;
        std::string expected;
    };
    const Case cases[] = {
        {"stage", [](const auto& p) { return apply_hunk(p, "file.txt", 3, false); },
         "hunk 3 not found for file.txt"},
        {"unstage", [](const auto& p) { return apply_hunk(p, "added.txt", 1, true); },
         "hunk 1 not found for added.txt"},
        {"discard", [](const auto& p) { return discard_hunk(p, "file.txt", 3); },
         "hunk 3 not found for file.txt"},
        {"stage deletion", [](const auto& p) { return apply_hunk(p, "doomed.txt", 1, false); },
         "hunk 1 not found for doomed.txt"},
        {"discard deletion", [](const auto& p) { return discard_hunk(p, "doomed.txt", 1); },
         "hunk 1 not found for doomed.txt"},
        {"unchanged file", [](const auto& p) { return apply_hunk(p, "missing.txt", 0, false); },
         "hunk 0 not found for missing.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = index_and_status(repo);
        EXPECT_EQ(failure_text(c.operation(path())), c.expected);
        EXPECT_EQ(index_and_status(repo), before);
        EXPECT_FALSE(std::filesystem::exists(repo.path() / "doomed.txt"));
    }
}

TEST(HunkOpsUnborn, UnstagingAHunkComparesWithTheEmptyTree) {
    const TestRepo repo("unborn-hunk");
    repo.write("first.txt", "one\ntwo\n");
    repo.git({"add", "first.txt"});
    ASSERT_TRUE(apply_hunk(path_of(repo), "first.txt", 0, true));
    EXPECT_EQ(porcelain(repo), "?? first.txt\n");
}

} // namespace
} // namespace git_client
