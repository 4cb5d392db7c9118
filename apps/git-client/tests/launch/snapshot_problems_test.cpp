// --snapshot on a repository it cannot read whole: the snapshot is still printed, and what could
// not be read is said on standard error rather than passed off as nothing to show.
#include "launch/snapshot_command.hpp"
#include "support/test_repo.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace git_client {
namespace {

TEST(SnapshotProblems, DamagedIndexIsNamedOnStandardError) {
    const testing::TestRepo repo("damaged-index");
    repo.commit_file("a.txt", "one\n", "first");
    repo.write("a.txt", "two\n");
    const auto index = repo.path() / ".git/index";
    std::filesystem::resize_file(index, std::filesystem::file_size(index) - 1);

    const std::string path = repo.path().string();
    const std::array<std::string_view, 2> arguments{"--snapshot", path};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = print_snapshot_command(arguments);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(out.starts_with("{")) << out;
    EXPECT_TRUE(err.starts_with("git-client: cannot read the index: ")) << err;
}

} // namespace
} // namespace git_client
