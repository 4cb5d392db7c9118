/*
 * Tests two helpers of the action library: humanize_identifier, which turns a code identifier into
 * a sentence-case label, and enforce_operation_type, which pairs an encoded action with a declared
 * operation type or refuses it.
 */
#include "orvo_actions/encoded_action.hpp"
#include "orvo_actions/humanize.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

// Words split at case changes and at underscores, hyphens and dots, and runs of separators
// collapse while leading ones drop. The first word is capitalised and the rest are lowercased,
// except all-capital runs such as HTTP, which stay whole. A digit stays with the letters before
// it, as in V2, and the empty string stays empty.
TEST(HumanizeIdentifier, SplitsCaseChangesAndSeparatorsIntoASentence) {
    const std::pair<std::string, std::string> cases[] = {
        {"SetDiffLayout", "Set diff layout"},
        {"set_diff_layout", "Set diff layout"},
        {"show-changes", "Show changes"},
        {"git_client.action", "Git client action"},
        {"HTTPServer", "HTTP server"},
        {"parseJSON", "Parse JSON"},
        {"v2Layout", "V2 layout"},
        {"__wrap__lines", "Wrap lines"},
        {"A", "A"},
        {"", ""},
    };
    for (const auto& [identifier, label] : cases)
        EXPECT_EQ(orvo_actions::humanize_identifier(identifier), label) << identifier;
}

TEST(EnforceOperationType, TagsTheActionWithTheDeclaredType) {
    const orvo_actions::EncodedAction action{"git_client.operation", R"("StageAll")"};
    auto tagged = orvo_actions::enforce_operation_type(action, orvo_actions::repository_operation);
    ASSERT_TRUE(tagged);
    EXPECT_EQ(*tagged, (orvo_actions::ActionRequest{action, orvo_actions::repository_operation}));

    // A declared type of 0 yields an error carrying operation_type_mismatch_code instead of a
    // request.
    auto refused = orvo_actions::enforce_operation_type(action, 0);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, orvo_actions::operation_type_mismatch_code);
}

} // namespace
