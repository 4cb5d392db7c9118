#include "local_ops_fixture.hpp"
#include "ops/open_repository.hpp"
#include "support/sandbox.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::TestRepo;
using testing::local::failure_text;

TEST(OpenRepository, FindsTheRepositoryFromADirectoryInsideIt) {
    const TestRepo repo("open");
    repo.write("src/deep/file.txt", "x\n");
    const auto opened = open_repository((repo.path() / "src" / "deep").string());
    ASSERT_TRUE(opened) << opened.error().full_text();
    EXPECT_EQ(std::filesystem::path(git_repository_workdir(opened->get())),
              repo.path().string() + "/");
}

TEST(OpenRepository, NamesThePathWhenNoRepositoryIsFound) {
    const auto outside = testing::make_temp_dir("not-a-repo");
    EXPECT_EQ(failure_text(open_repository(outside.string())),
              "no git repository at or above " + outside.string());
}

} // namespace
} // namespace git_client
