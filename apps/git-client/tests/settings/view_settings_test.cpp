/*
 * Tests the view settings kept under a "settings" map in a persisted JSON document. Each of the
 * four keys decodes only from a value of the right type, and any other value gives that key's
 * default. peek_settings only reads, while read_settings may replace a missing or non-map
 * "settings" with an empty map. write_settings and apply_setting_action put keys and cope with
 * refused writes, which set_write_fault and failing_writes simulate per path. synchronise_settings
 * fills the document on its first success and afterwards reads the settings back from it.
 */
#include "orvo_ui/persistence/persisted_document.hpp"
#include "settings/view_settings.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using git_client::DiffLayout;
using git_client::GitClientAction;
using git_client::SettingsSync;
using git_client::ViewSettings;
using nlohmann::json;
using orvo_ui::DocumentPath;
using orvo_ui::PersistedDocument;

// A parse failure is recorded and an empty document is returned, so the remaining expectations of
// the case still run.
PersistedDocument document_from(const std::string& text) {
    auto document = PersistedDocument::from_json(text);
    EXPECT_TRUE(document.has_value()) << text;
    return document ? std::move(*document) : PersistedDocument{};
}

// Comparing parsed JSON makes the checks ignore key order and formatting in the serialised text.
json contents(const PersistedDocument& document) {
    return json::parse(document.to_json());
}

// Unified layout, whitespace hidden, highlighting on, no wrapping, as the first test checks.
const ViewSettings defaults{};

// A sync state with settings_override set; on the first synchronisation only the window's layout
// is forced into the document, as the override test shows.
SettingsSync overridden() {
    SettingsSync sync;
    sync.settings_override = true;
    return sync;
}

// The arguments follow the order of ViewSettings' fields: layout, show_whitespace,
// syntax_highlight, wrap_lines.
ViewSettings make(DiffLayout layout, bool whitespace, bool highlight, bool wrap) {
    return ViewSettings{layout, whitespace, highlight, wrap};
}

TEST(ViewSettings, DefaultsAreUnifiedNoWhitespaceHighlightNoWrap) {
    EXPECT_EQ(defaults, make(DiffLayout::Unified, false, true, false));
    EXPECT_NE(defaults, make(DiffLayout::Split, false, true, false));
}

TEST(ViewSettings, DecodingFollowsThePerKeyRules) {
    // Only the exact JSON type counts: "split" in lowercase for the layout and true or false for
    // the flags. Any other value, a non-map "settings", or a key at the top level gives the key's
    // default, and the keys that are valid still decode.
    const struct {
        const char* document;
        ViewSettings expected;
    } cases[] = {
        {R"({})", defaults},
        {R"({"settings":{}})", defaults},
        {R"({"settings":{"diff_layout":"split"}})", make(DiffLayout::Split, false, true, false)},
        {R"({"settings":{"diff_layout":"unified"}})", defaults},
        {R"({"settings":{"diff_layout":"Split"}})", defaults},
        {R"({"settings":{"diff_layout":" split"}})", defaults},
        {R"({"settings":{"diff_layout":1}})", defaults},
        {R"({"settings":{"diff_layout":true}})", defaults},
        {R"({"settings":{"syntax_highlight":"false"}})", defaults},
        {R"({"settings":{"syntax_highlight":0}})", defaults},
        {R"({"settings":{"syntax_highlight":null}})", defaults},
        {R"({"settings":{"syntax_highlight":false}})",
         make(DiffLayout::Unified, false, false, false)},
        {R"({"settings":{"show_whitespace":"true"}})", defaults},
        {R"({"settings":{"show_whitespace":true}})", make(DiffLayout::Unified, true, true, false)},
        {R"({"settings":{"wrap_lines":1}})", defaults},
        {R"({"settings":{"wrap_lines":true}})", make(DiffLayout::Unified, false, true, true)},
        {R"({"settings":{"diff_layout":"split","show_whitespace":true,"syntax_highlight":false,"wrap_lines":true,"other":"x"}})",
         make(DiffLayout::Split, true, false, true)},
        {R"({"settings":7})", defaults},
        {R"({"settings":"split"})", defaults},
        {R"({"settings":[{"diff_layout":"split"}]})", defaults},
        {R"({"diff_layout":"split"})", defaults},
    };
    // Each case uses two separate documents because read_settings may change its document, and a
    // change made by it must not affect what peek_settings sees.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        auto peeked = document_from(c.document);
        EXPECT_EQ(git_client::peek_settings(peeked), c.expected);
        auto read = document_from(c.document);
        EXPECT_EQ(git_client::read_settings(read), c.expected);
    }
}

TEST(ViewSettings, PeekNeverTouchesTheDocument) {
    for (const char* text : {R"({})", R"({"settings":7})", R"({"settings":null})",
                             R"({"settings":{"diff_layout":"split"}})", R"({"other":true})"}) {
        SCOPED_TRACE(text);
        auto document = document_from(text);
        // The hook records a failure and refuses, so any write attempted by peek_settings, even
        // one to create the map, fails the test.
        document.set_write_fault([](const DocumentPath&) {
            ADD_FAILURE() << "peek_settings wrote";
            return true;
        });
        (void)git_client::peek_settings(document);
        EXPECT_EQ(contents(document), json::parse(text));
        EXPECT_FALSE(document.dirty());
    }
}

TEST(ViewSettings, ReadCreatesTheSettingsMapButWritesNoKeys) {
    // A missing, null or non-map "settings" is replaced by an empty map and the document becomes
    // dirty, yet the decoded values are still all defaults.
    for (const char* text : {R"({})", R"({"settings":7})", R"({"settings":"x"})",
                             R"({"settings":null})", R"({"settings":[1]})"}) {
        SCOPED_TRACE(text);
        auto document = document_from(text);
        EXPECT_EQ(git_client::read_settings(document), defaults);
        EXPECT_EQ(contents(document), json::parse(R"({"settings":{}})"));
        EXPECT_TRUE(document.dirty());
    }
    // A map that already exists is only read, so the document stays clean.
    auto existing = document_from(R"({"settings":{"wrap_lines":true}})");
    (void)git_client::read_settings(existing);
    EXPECT_FALSE(existing.dirty()) << "an existing map is only read";
}

TEST(ViewSettings, WriteSettingsWritesAllFourKeysAndLeavesOthersAlone) {
    // The unknown "theme" key and the top-level "other" survive, while the mistyped
    // "wrap_lines":"yes" is overwritten with a bool.
    auto document = document_from(R"({"other":1,"settings":{"theme":"dark","wrap_lines":"yes"}})");
    git_client::write_settings(document, make(DiffLayout::Split, true, false, true));
    EXPECT_EQ(contents(document), json::parse(R"({"other":1,"settings":{"theme":"dark",
        "diff_layout":"split","show_whitespace":true,"syntax_highlight":false,"wrap_lines":true}})"));
}

TEST(ViewSettings, WriteSettingsContinuesAfterAFailingPut) {
    // Each pass refuses one key; the other three are still written, and only the refused key is
    // missing from the resulting map.
    for (const char* failing :
         {"diff_layout", "show_whitespace", "syntax_highlight", "wrap_lines"}) {
        SCOPED_TRACE(failing);
        PersistedDocument document;
        document.set_write_fault([&](const DocumentPath& path) {
            return path == DocumentPath{"settings", failing};
        });
        git_client::write_settings(document, make(DiffLayout::Split, true, false, true));
        json expected = json::parse(
            R"({"diff_layout":"split","show_whitespace":true,"syntax_highlight":false,"wrap_lines":true})");
        expected.erase(failing);
        EXPECT_EQ(contents(document), json({{"settings", expected}}));
    }
}

TEST(ViewSettings, WriteSettingsOnADocumentThatRefusesEverythingDoesNothing) {
    // With every write refused not even the settings map is created, so the document serialises as
    // an empty object.
    auto document = PersistedDocument::failing_writes();
    git_client::write_settings(document, defaults);
    EXPECT_EQ(document.to_json(), "{}");
}

TEST(ViewSettings, ApplySettingActionWritesTheOneKeyItNames) {
    // Any layout name other than the exact "split" is stored as "unified", so "Split", "" and
    // "side-by-side" all become "unified". The flags are stored as given, and the existing "theme"
    // key is left in place.
    const struct {
        GitClientAction action;
        const char* key;
        json value;
    } cases[] = {
        {git_client::SetDiffLayout{"split"}, "diff_layout", "split"},
        {git_client::SetDiffLayout{"unified"}, "diff_layout", "unified"},
        {git_client::SetDiffLayout{"Split"}, "diff_layout", "unified"},
        {git_client::SetDiffLayout{""}, "diff_layout", "unified"},
        {git_client::SetDiffLayout{"side-by-side"}, "diff_layout", "unified"},
        {git_client::SetShowWhitespace{true}, "show_whitespace", true},
        {git_client::SetShowWhitespace{false}, "show_whitespace", false},
        {git_client::SetSyntaxHighlight{false}, "syntax_highlight", false},
        {git_client::SetSyntaxHighlight{true}, "syntax_highlight", true},
        {git_client::SetWrapLines{true}, "wrap_lines", true},
        {git_client::SetWrapLines{false}, "wrap_lines", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + (" = " + c.value.dump()));
        auto document = document_from(R"({"settings":{"theme":"dark"}})");
        ASSERT_TRUE(git_client::apply_setting_action(c.action, document).has_value());
        EXPECT_EQ(contents(document), json({{"settings", {{"theme", "dark"}, {c.key, c.value}}}}));
    }
}

TEST(ViewSettings, ApplySettingActionReplacesANonMapSettingsValue) {
    // A "settings" value that is not a map is replaced by a map holding only the action's key.
    auto document = document_from(R"({"settings":42})");
    ASSERT_TRUE(git_client::apply_setting_action(git_client::SetWrapLines{true}, document));
    EXPECT_EQ(contents(document), json::parse(R"({"settings":{"wrap_lines":true}})"));
}

TEST(ViewSettings, ApplySettingActionReturnsTheWriteError) {
    // The key itself refused.
    auto document = document_from(R"({"settings":{}})");
    // Only settings/wrap_lines is refused, so the map exists but the key cannot be written; the
    // error names that path and the map stays empty.
    document.set_write_fault([](const DocumentPath& path) {
        return path == DocumentPath{"settings", "wrap_lines"};
    });
    const auto failed = git_client::apply_setting_action(git_client::SetWrapLines{true}, document);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message,
              "cannot write settings/wrap_lines: the document refuses writes");
    EXPECT_EQ(contents(document), json::parse(R"({"settings":{}})"));

    // The settings map cannot be put at all.
    auto refusing = PersistedDocument::failing_writes();
    // When the map itself cannot be put, the error names just "settings".
    const auto no_map =
        git_client::apply_setting_action(git_client::SetDiffLayout{"split"}, refusing);
    ASSERT_FALSE(no_map.has_value());
    EXPECT_EQ(no_map.error().message, "cannot write settings: the document refuses writes");
}

TEST(ViewSettings, SetDiffLayoutActionCarriesTheLayoutName) {
    EXPECT_EQ(git_client::set_diff_layout(DiffLayout::Split).layout, "split");
    EXPECT_EQ(git_client::set_diff_layout(DiffLayout::Unified).layout, "unified");
    // This pins SetWrapLines as the variant's fourth alternative, so reordering the action types
    // changes the index this checks.
    EXPECT_EQ(GitClientAction(git_client::SetWrapLines{true}).index(), 3u);
}

// --- synchronisation ---

TEST(SettingsSync, FirstUpdateOfAnEmptyDocumentWritesTheDefaults) {
    // On an empty document the first update marks the sync as synchronised and stores all four
    // defaults with their JSON types.
    PersistedDocument document;
    SettingsSync sync;
    ViewSettings settings;
    git_client::synchronise_settings(sync, settings, document);
    EXPECT_TRUE(sync.synchronised);
    EXPECT_EQ(settings, defaults);
    EXPECT_EQ(contents(document), json::parse(R"({"settings":{"diff_layout":"unified",
        "show_whitespace":false,"syntax_highlight":true,"wrap_lines":false}})"));
}

TEST(SettingsSync, FirstUpdateTakesPersistedValuesAndFillsTheRest) {
    // Invalid stored values such as "Split" or the text "false" count as absent and give defaults;
    // stored valid values win over the window's own.
    const struct {
        const char* document;
        ViewSettings expected;
    } cases[] = {
        {R"({"settings":{"diff_layout":"Split"}})", defaults},
        {R"({"settings":{"syntax_highlight":"false"}})", defaults},
        {R"({"settings":{"diff_layout":"split","wrap_lines":true}})",
         make(DiffLayout::Split, false, true, true)},
        {R"({"settings":{"show_whitespace":true,"syntax_highlight":false}})",
         make(DiffLayout::Unified, true, false, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        auto document = document_from(c.document);
        SettingsSync sync;
        // Starting from (Split, true, false, true) means each expected field must come from the
        // document or the defaults, never from the window.
        ViewSettings settings = make(DiffLayout::Split, true, false, true); // not the defaults
        git_client::synchronise_settings(sync, settings, document);
        EXPECT_EQ(settings, c.expected);
        EXPECT_EQ(git_client::peek_settings(document), c.expected);
        // All four keys are now stored with proper types.
        const auto map = std::as_const(document).root().get_map("settings");
        // The first update rewrites every key with a proper type, so later decoding no longer
        // falls back on mistyped values.
        ASSERT_TRUE(map.has_value());
        EXPECT_TRUE(map->get_text("diff_layout").has_value());
        EXPECT_TRUE(map->get_bool("show_whitespace").has_value());
        EXPECT_TRUE(map->get_bool("syntax_highlight").has_value());
        EXPECT_TRUE(map->get_bool("wrap_lines").has_value());
    }
}

TEST(SettingsSync, OverrideForcesOnlyTheLayoutOnTheFirstUpdate) {
    // With the override, the window's Split replaces the stored "unified", while whitespace,
    // highlighting and wrapping come from the document, giving (Split, true, false, true).
    auto document = document_from(R"({"settings":{"diff_layout":"unified",
        "show_whitespace":true,"syntax_highlight":false,"wrap_lines":true}})");
    SettingsSync sync = overridden();
    ViewSettings settings = make(DiffLayout::Split, false, true, false);
    git_client::synchronise_settings(sync, settings, document);
    EXPECT_EQ(settings, make(DiffLayout::Split, true, false, true));
    EXPECT_EQ(contents(document), json::parse(R"({"settings":{"diff_layout":"split",
        "show_whitespace":true,"syntax_highlight":false,"wrap_lines":true}})"));

    // From then on the document leads, override or not.
    ASSERT_TRUE(git_client::apply_setting_action(git_client::SetDiffLayout{"unified"}, document));
    // Once synchronised, the override no longer counts: the stored "unified" replaces the window's
    // Split.
    git_client::synchronise_settings(sync, settings, document);
    EXPECT_EQ(settings.diff_layout, DiffLayout::Unified);
}

TEST(SettingsSync, NonMapSettingsIsReplacedAndFilled) {
    // The number under "settings" is replaced by a full map of defaults, and the unrelated "other"
    // key is kept.
    auto document = document_from(R"({"settings":12,"other":"kept"})");
    SettingsSync sync;
    ViewSettings settings;
    git_client::synchronise_settings(sync, settings, document);
    EXPECT_EQ(contents(document),
              json::parse(R"({"other":"kept","settings":{"diff_layout":"unified",
        "show_whitespace":false,"syntax_highlight":true,"wrap_lines":false}})"));

    auto refilled = document_from(R"({"settings":12})");
    SettingsSync override_sync = overridden();
    ViewSettings split = make(DiffLayout::Split, false, true, false);
    // With the override, the rebuilt map takes the window's split layout and defaults for the
    // three flags.
    git_client::synchronise_settings(override_sync, split, refilled);
    EXPECT_EQ(contents(refilled), json::parse(R"({"settings":{"diff_layout":"split",
        "show_whitespace":false,"syntax_highlight":true,"wrap_lines":false}})"));
}

TEST(SettingsSync, TwoUpdatesAfterSetWrapLinesTurnWrappingOn) {
    // Applied before the first update.
    {
        PersistedDocument document;
        // The action creates the map with only wrap_lines set; the first update fills in the other
        // keys and keeps the stored true.
        ASSERT_TRUE(git_client::apply_setting_action(git_client::SetWrapLines{true}, document));
        SettingsSync sync;
        ViewSettings settings;
        git_client::synchronise_settings(sync, settings, document);
        git_client::synchronise_settings(sync, settings, document);
        EXPECT_TRUE(settings.wrap_lines);
        EXPECT_EQ(git_client::peek_settings(document).wrap_lines, true);
    }
    // Applied between updates.
    {
        PersistedDocument document;
        SettingsSync sync;
        ViewSettings settings;
        // Here the first update writes the defaults, so wrapping starts off; the later action and
        // updates must then turn it on.
        git_client::synchronise_settings(sync, settings, document);
        EXPECT_FALSE(settings.wrap_lines);
        ASSERT_TRUE(git_client::apply_setting_action(git_client::SetWrapLines{true}, document));
        git_client::synchronise_settings(sync, settings, document);
        git_client::synchronise_settings(sync, settings, document);
        EXPECT_TRUE(settings.wrap_lines);
    }
}

TEST(SettingsSync, LaterUpdatesFollowTheDocumentAndWriteNothing) {
    PersistedDocument document;
    SettingsSync sync;
    ViewSettings settings;
    git_client::synchronise_settings(sync, settings, document);
    // Saving marks the document clean, so the dirty check below sees only writes made by the later
    // update.
    ASSERT_TRUE(document.save()); // in memory: just marks it clean

    // A window switch that the host failed to apply is read back from the document.
    settings.diff_layout = DiffLayout::Split;
    // After synchronisation the document leads: the window's local Split is replaced by the stored
    // "unified", and nothing is written.
    git_client::synchronise_settings(sync, settings, document);
    EXPECT_EQ(settings.diff_layout, DiffLayout::Unified);
    EXPECT_FALSE(document.dirty()) << "reading an existing map changes nothing";

    // A mistyped value written by someone else gives the default, and is not repaired.
    ASSERT_TRUE(document.root().get_map("settings")->put_text("syntax_highlight", "off"));
    // put_text stores text where a bool belongs; the update decodes highlighting as its default
    // true and leaves "off" as stored.
    git_client::synchronise_settings(sync, settings, document);
    EXPECT_TRUE(settings.syntax_highlight);
    EXPECT_EQ(std::as_const(document).root().get_map("settings")->get_text("syntax_highlight"),
              "off");
}

TEST(SettingsSync, ADocumentThatCannotHoldTheMapKeepsTheWindowsSettings) {
    // Every write is refused, so the first update cannot create the map: it stays unsynchronised,
    // records the map error, and leaves the window's settings as they were.
    auto document = PersistedDocument::failing_writes();
    SettingsSync sync = overridden();
    ViewSettings settings = make(DiffLayout::Split, false, true, false);
    git_client::synchronise_settings(sync, settings, document);
    EXPECT_FALSE(sync.synchronised);
    ASSERT_TRUE(sync.document_error.has_value());
    EXPECT_EQ(sync.document_error->message, "cannot write settings: the document refuses writes");
    EXPECT_EQ(settings, make(DiffLayout::Split, false, true, false));

    // The window's own switches survive later updates.
    settings.wrap_lines = true;
    // While unsynchronised, each update keeps the window's own values and writes nothing;
    // read_settings still gives the defaults because it cannot create the map.
    git_client::synchronise_settings(sync, settings, document);
    EXPECT_EQ(settings, make(DiffLayout::Split, false, true, true));
    EXPECT_EQ(document.to_json(), "{}");
    EXPECT_EQ(git_client::read_settings(document), defaults);

    // Once the document accepts the map, the first synchronisation happens: the override
    // writes the window's layout, the rest comes from the (empty) document, and from then on
    // the document leads.
    document.set_write_fault({});
    // With the empty hook, writes go through again: the update synchronises, clears the error,
    // forces the window's Split, and resets wrap_lines to the empty document's default false.
    git_client::synchronise_settings(sync, settings, document);
    EXPECT_TRUE(sync.synchronised);
    EXPECT_FALSE(sync.document_error.has_value());
    EXPECT_EQ(settings, make(DiffLayout::Split, false, true, false));
    EXPECT_EQ(git_client::peek_settings(document), settings);

    // Losing the map after synchronisation keeps the settings too, the window's switches
    // included.
    settings.wrap_lines = true;
    // With the map replaced by null and every write refused, the map cannot be rebuilt; the sync
    // stays synchronised, records the error, and keeps the window's values, wrap_lines true
    // included.
    ASSERT_TRUE(document.root().put_null("settings"));
    document.set_write_fault([](const DocumentPath&) { return true; });
    git_client::synchronise_settings(sync, settings, document);
    EXPECT_TRUE(sync.synchronised);
    EXPECT_TRUE(sync.document_error.has_value());
    EXPECT_EQ(settings, make(DiffLayout::Split, false, true, true));
}

} // namespace
