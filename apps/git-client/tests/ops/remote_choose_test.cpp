#include "core/git_handles.hpp"
#include "ops/open_repository.hpp"
#include "ops/remote_ops.hpp"
#include "support/test_repo.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::TestRepo;

struct ChooseCase {
    std::vector<std::string> remotes; // added in this order
    std::optional<std::string> requested;
    std::string expected; // the chosen name, or the failure text
    bool chosen;
};

class ChooseRemote : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseRemote, PicksTheNamedRemoteOrOriginOrTheFirst) {
    const ChooseCase& c = GetParam();
    const TestRepo repo("choose");
    for (const auto& name : c.remotes)
        repo.git({"remote", "add", name, "/nowhere/" + name});
    auto opened = open_repository(repo.path().string());
    ASSERT_TRUE(opened) << opened.error().full_text();

    const auto chosen = choose_remote(**opened, c.requested);

    if (c.chosen) {
        ASSERT_TRUE(chosen) << chosen.error().full_text();
        EXPECT_EQ(*chosen, c.expected);
    } else {
        ASSERT_FALSE(chosen);
        EXPECT_EQ(chosen.error().full_text(), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseRemote,
    ::testing::Values(ChooseCase{{"origin"}, std::nullopt, "origin", true},
                      ChooseCase{{"aardvark", "origin"}, std::nullopt, "origin", true},
                      ChooseCase{{"alpha", "beta"}, std::nullopt, "alpha", true},
                      ChooseCase{{}, std::nullopt, "no remotes configured", false},
                      ChooseCase{{"origin", "backup"}, "backup", "backup", true},
                      ChooseCase{{"origin"}, "upstream", "no remote named upstream", false},
                      ChooseCase{{"origin"}, "", "no remote named ", false}));

} // namespace
} // namespace git_client
