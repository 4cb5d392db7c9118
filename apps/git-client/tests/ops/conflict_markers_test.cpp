// Conflict markers as git's whitespace check reads them in a working-tree file.
#include "ops/conflict_markers.hpp"
#include "support/test_repo.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

// Markers count only as a line that starts with exactly seven of '<', '=' or '>' followed by a
// space or the end of the line or text; indentation, six or eight characters, or a non-space right
// after them do not count.
TEST(ConflictMarkers, ALineMustBeginWithSevenMarkerCharactersAndThenSpace) {
    struct Case {
        const char* text;
        bool markers;
    };
    const Case cases[] = {
        {"<<<<<<< HEAD\nours\n=======\ntheirs\n>>>>>>> other\n", true},
        {"a\n=======\nb\n", true},
        {"a\r\n>>>>>>> other\r\n", true},
        {"a\n=======", true},
        {"no markers\n", false},
        {"", false},
        {"  <<<<<<< indented\n", false},
        {"<<<<<<<< eight\n", false},
        {"<<<<<< six\n", false},
        {"=======heading underline\n", false},
        {"<<<<<<<<\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_has_conflict_markers(c.text), c.markers) << c.text;
}

TEST(ConflictMarkers, AreReadFromTheWorkingTreeOfARealConflict) {
    testing::TestRepo repo("markers");
    repo.git({"config", "user.name", "Tester"});
    repo.git({"config", "user.email", "tester@example.test"});
    ASSERT_TRUE(repo.conflict_on("c.txt"));
    // The check is also made from a subfolder, and the file path is still taken from the
    // repository's top.
    const std::string subfolder = (repo.path() / "sub").string();
    repo.write("sub/keep", "");

    EXPECT_TRUE(has_conflict_markers(repo.path().string(), "c.txt"));
    EXPECT_TRUE(has_conflict_markers(subfolder, "c.txt")) << "paths are the repository's";
    repo.write("c.txt", "resolved\n");
    EXPECT_FALSE(has_conflict_markers(repo.path().string(), "c.txt"));
    // A file that does not exist reports no markers rather than failing.
    EXPECT_FALSE(has_conflict_markers(repo.path().string(), "missing.txt"));
}

} // namespace
} // namespace git_client
