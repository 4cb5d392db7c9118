/*
 * Checks view actions, the display settings for diff layout, whitespace, highlighting and line
 * wrapping, in their wire form under the "git_client.action" type. Encoding cannot fail, and
 * decoding reports errors in the same style as repository operations. register_view_actions adds a
 * decoder to a ViewActionRegistry, which returns the action boxed in std::any. view_action_label
 * and view_action_context build a human label from the JSON text alone and fall back to "Update"
 * when no single variant name can be read.
 */
#include "actions/view_action.hpp"

#include <any>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace git_client;
using orvo_actions::EncodedAction;

// A view action paired with the exact JSON text it must encode to.
struct ActionForm {
    GitClientAction action;
    std::string json;
};

// set_diff_layout turns the enum into its wire text, so Split and Unified encode as lowercase
// "split" and "unified"; each boolean setting carries one field named on.
TEST(ViewActionEncoding, EveryVariantHasItsCompactFormAndRoundTrips) {
    const std::vector<ActionForm> forms = {
        {set_diff_layout(DiffLayout::Split), R"({"SetDiffLayout":{"layout":"split"}})"},
        {set_diff_layout(DiffLayout::Unified), R"({"SetDiffLayout":{"layout":"unified"}})"},
        {SetShowWhitespace{true}, R"({"SetShowWhitespace":{"on":true}})"},
        {SetSyntaxHighlight{false}, R"({"SetSyntaxHighlight":{"on":false}})"},
        {SetWrapLines{true}, R"({"SetWrapLines":{"on":true}})"},
    };
    for (const ActionForm& form : forms) {
        // encode_action returns the EncodedAction directly rather than an expected value, unlike
        // encode_operation.
        const EncodedAction encoded = encode_action(form.action);
        EXPECT_EQ(encoded, (EncodedAction{"git_client.action", form.json}));
        auto decoded = decode_action(encoded);
        ASSERT_TRUE(decoded) << form.json << ": " << decoded.error().text();
        EXPECT_EQ(*decoded, form.action) << form.json;
    }
}

// Where operation encoding refuses bad UTF-8, action encoding replaces the bad byte with the
// encoding of the replacement character and succeeds.
TEST(ViewActionEncoding, LayoutTextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    EXPECT_EQ(encode_action(SetDiffLayout{"sp\xfflit"}).json,
              "{\"SetDiffLayout\":{\"layout\":\"sp\xEF\xBF\xBDlit\"}}");
}

// As with operations, fields may be given as a positional array, and a one-field variant takes a
// one-element array.
TEST(ViewActionDecoding, AcceptsFieldsAsAnArray) {
    auto decoded = decode_action(R"({"SetWrapLines":[true]})");
    ASSERT_TRUE(decoded) << decoded.error().text();
    EXPECT_EQ(*decoded, GitClientAction{SetWrapLines{true}});
}

// Refusals name the problem and the column of the last character read, for example column 14 for
// the 14-character "SetWrapLines" string, quotes included. An operation name is an unknown variant
// here, and the message lists only the four view-action variants.
TEST(ViewActionDecoding, RefusesWithTheProblemAndItsPosition) {
    const std::pair<std::string, std::string> cases[] = {
        {R"("SetWrapLines")", R"(invalid type: string "SetWrapLines", expected struct variant )"
                              "GitClientAction::SetWrapLines at line 1 column 14"},
        {R"({"SetWrapLines":[true,false]})", "invalid length 2, expected struct variant "
                                             "GitClientAction::SetWrapLines with 1 element at "
                                             "line 1 column 28"},
        {R"({"SetShowWhitespace":{"on":"yes"}})",
         R"(invalid type: string "yes", expected a boolean at line 1 column 32)"},
        {R"({"SetDiffLayout":{}})", "missing field `layout` at line 1 column 19"},
        {R"({"SetDiffLayout":"split"})", R"(invalid type: string "split", expected struct )"
                                         "variant GitClientAction::SetDiffLayout at line 1 "
                                         "column 24"},
        {R"({"StageAll":null})", "unknown variant `StageAll`, expected one of `SetDiffLayout`, "
                                 "`SetShowWhitespace`, `SetSyntaxHighlight`, `SetWrapLines` at "
                                 "line 1 column 11"},
    };
    for (const auto& [json, error] : cases) {
        auto decoded = decode_action(json);
        ASSERT_FALSE(decoded) << json;
        EXPECT_EQ(decoded.error().text(), error) << json;
    }
}

// The type name is checked first, so an operation's encoded action is refused before its JSON is
// read.
TEST(ViewActionDecoding, EncodedActionMustCarryTheViewActionType) {
    auto decoded = decode_action(EncodedAction{"git_client.operation", R"("StageAll")"});
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().text(),
              R"(expected an action of type "git_client.action", found "git_client.operation")");
}

// decode dispatches on the encoded action's type and returns the decoded GitClientAction inside a
// std::any. A decode failure comes back wrapped by invalid_arguments around the same message
// decode_action gives. A type with no registered decoder is refused with code
// orvo.unknown_action_type.
TEST(ViewActionRegistry, DecodesTheRegisteredTypeIntoABoxedAction) {
    orvo_actions::ViewActionRegistry registry;
    register_view_actions(registry);
    ASSERT_TRUE(registry.knows("git_client.action"));

    auto boxed = registry.decode(encode_action(SetWrapLines{true}));
    ASSERT_TRUE(boxed) << boxed.error().message;
    // any_cast on a pointer yields null instead of throwing when the box holds another type, so
    // the ASSERT_NE catches a wrongly boxed value.
    const auto* action = std::any_cast<GitClientAction>(&*boxed);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(*action, GitClientAction{SetWrapLines{true}});

    auto refused = registry.decode(EncodedAction{"git_client.action", "{}"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              orvo_actions::invalid_arguments("invalid type: object with 0 keys, expected enum "
                                              "GitClientAction at line 1 column 2"));

    auto unknown = registry.decode(EncodedAction{"git_client.operation", R"("StageAll")"});
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().code, "orvo.unknown_action_type");
}

// The label is the humanised name of a single top-level key or of a bare string, whatever variant
// it names, even an operation's. Empty objects, two-key objects, arrays and text that is not JSON
// all give "Update".
TEST(ViewActionLabel, IsTheHumanisedVariantNameOrUpdate) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"SetDiffLayout":{"layout":"split"}})", "Set diff layout"},
        {R"({"SetSyntaxHighlight":{"on":true}})", "Set syntax highlight"},
        // the name is read without decoding the action
        {R"({"SetWrapLines":"not fields"})", "Set wrap lines"},
        {R"("ShowHistory")", "Show history"},
        {"{}", "Update"},
        {R"({"SetWrapLines":{"on":true},"SetShowWhitespace":{"on":true}})", "Update"},
        {"[1]", "Update"},
        {"not json", "Update"},
    };
    for (const auto& [json, label] : cases)
        EXPECT_EQ(view_action_label(json), label) << json;
}

// The context pairs the same label with git_action_provider(), whose display name is "Git".
TEST(ViewActionLabel, ContextCarriesTheGitProvider) {
    const orvo_actions::ActionContext context =
        view_action_context(encode_action(SetShowWhitespace{true}).json);
    EXPECT_EQ(context.label, "Set show whitespace");
    EXPECT_EQ(context.provider.display_name, "Git");
    EXPECT_EQ(context.provider, git_action_provider());
}

} // namespace
