/*
 * Tests the persisted document and the path open_persisted_document gives state.json: under the
 * application identifier in XDG_CONFIG_HOME when that is absolute, and otherwise in HOME/.config.
 * The tests cover typed puts and gets, when the document counts as dirty, and a save that replaces
 * the file without leaving temporary files. They also cover the failure paths: corrupt files moved
 * aside and reported once, unreadable files as errors, injected write faults, and handles to maps
 * that were replaced. Each file-backed test uses its own temporary directory and an EnvGuard, so
 * environment changes are undone when the test ends.
 */
#include "orvo_ui/persistence/persisted_document.hpp"
#include "support/sandbox.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvo_ui::DocumentPath;
using orvo_ui::PersistedDocument;
using orvo_ui::ValueKind;

// Sets an environment variable for one test and puts the old value back afterwards.
class EnvGuard {
  public:
    // Remembers the current value before overwriting it, so the destructor restores that value, or
    // unsets the variable if it had none.
    EnvGuard(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        set(value);
    }
    // Not copyable, since a copy would restore the same variable twice.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    ~EnvGuard() { set(old_); }

  private:
    // nullopt unsets the variable; an engaged value, even an empty one, sets it.
    void set(const std::optional<std::string>& value) {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Creates missing parent directories first, so a test can write state.json before any document has
// saved.
void write_text(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Sorted so comparisons do not depend on the directory iteration order.
std::vector<std::string> directory_names(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Records a failure without stopping the test and falls back to an empty document, so later
// expectations still run.
PersistedDocument open_ok(const std::string& application_id = "git-client") {
    auto document = orvo_ui::open_persisted_document(application_id);
    EXPECT_TRUE(document.has_value()) << (document ? "" : document.error().message);
    return document ? std::move(*document) : PersistedDocument{};
}

TEST(PersistedDocumentPath, FollowsXdgConfigHomeThenHome) {
    const fs::path config = git_client::testing::make_temp_dir("xdg");
    const fs::path home = git_client::testing::make_temp_dir("home");
    EnvGuard home_guard("HOME", home.string());
    {
        EnvGuard xdg("XDG_CONFIG_HOME", config.string());
        // An absolute XDG_CONFIG_HOME is used directly as the configuration base.
        EXPECT_EQ(orvo_ui::persisted_document_path("git-client"),
                  config / "git-client" / "state.json");
    }
    // Unset, empty and relative values are all ignored in favour of HOME/.config.
    for (const std::optional<std::string>& value :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"relative/config"}}) {
        EnvGuard xdg("XDG_CONFIG_HOME", value);
        EXPECT_EQ(orvo_ui::persisted_document_path("git-client"),
                  home / ".config" / "git-client" / "state.json")
            << value.value_or("(unset)");
    }
}

TEST(PersistedDocumentPath, RejectsIdentifiersThatAreNotOnePathComponent) {
    // Each of these is refused: empty, dot, dot-dot, a slash inside, or a leading slash.
    for (const char* id : {"", ".", "..", "a/b", "/abs"}) {
        const auto path = orvo_ui::persisted_document_path(id);
        ASSERT_FALSE(path.has_value()) << id;
        EXPECT_NE(path.error().message.find("invalid application identifier"), std::string::npos);
    }
}

// A missing file opens as {} and not dirty; saving it then succeeds without creating anything, not
// even the directory.
TEST(PersistedDocument, MissingFileIsAnEmptyCleanDocument) {
    const fs::path config = git_client::testing::make_temp_dir("missing");
    EnvGuard xdg("XDG_CONFIG_HOME", config.string());
    auto document = open_ok();
    EXPECT_EQ(document.file(), config / "git-client" / "state.json");
    EXPECT_EQ(document.to_json(), "{}");
    EXPECT_FALSE(document.dirty());
    ASSERT_TRUE(document.save().has_value());
    EXPECT_FALSE(fs::exists(config / "git-client")) << "a clean document writes nothing";
}

TEST(PersistedDocument, RoundTripsThroughTheFile) {
    const fs::path config = git_client::testing::make_temp_dir("roundtrip");
    EnvGuard xdg("XDG_CONFIG_HOME", config.string());
    {
        auto document = open_ok();
        auto root = document.root();
        auto settings = root.put_map("settings");
        ASSERT_TRUE(settings.has_value());
        ASSERT_TRUE(settings->put_text("diff_layout", "split").has_value());
        ASSERT_TRUE(settings->put_bool("wrap_lines", true).has_value());
        ASSERT_TRUE(settings->put_number("ratio", 0.25).has_value());
        // An odd value above 2^53 cannot be held exactly by a double, so the raw check at the end
        // of the test catches any trip through one.
        ASSERT_TRUE(settings->put_integer("count", 12345678901234567).has_value());
        ASSERT_TRUE(settings->put_null("nothing").has_value());
        auto nested = settings->put_map("nested");
        ASSERT_TRUE(nested.has_value());
        // Non-ASCII text, quotes and a newline exercise escaping on save and unescaping on load.
        ASSERT_TRUE(nested->put_text("name", "Grüße \"quoted\"\n").has_value());
        EXPECT_TRUE(document.dirty());
        ASSERT_TRUE(document.save().has_value());
        EXPECT_FALSE(document.dirty());
    }
    const fs::path file = config / "git-client" / "state.json";
    ASSERT_TRUE(fs::exists(file));

    // A fresh open reads the saved file back and starts clean.
    auto document = open_ok();
    EXPECT_FALSE(document.dirty());
    const auto& reader = std::as_const(document);
    const auto settings = reader.root().get_map("settings");
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->get_text("diff_layout"), "split");
    EXPECT_EQ(settings->get_bool("wrap_lines"), true);
    EXPECT_EQ(settings->get_number("ratio"), 0.25);
    EXPECT_EQ(settings->kind("nothing"), ValueKind::Null);
    EXPECT_EQ(settings->kind("missing"), std::nullopt);
    EXPECT_EQ(settings->get_map("nested")->get_text("name"), "Grüße \"quoted\"\n");
    // Keys come back sorted, not in the order they were put.
    EXPECT_EQ(settings->keys(), (std::vector<std::string>{"count", "diff_layout", "nested",
                                                          "nothing", "ratio", "wrap_lines"}));
    // The integer survives exactly (not through a double).
    EXPECT_EQ(nlohmann::json::parse(read_text(file))["settings"]["count"].get<int64_t>(),
              12345678901234567);
}

TEST(PersistedDocument, TypedReadsAnswerNothingForOtherKinds) {
    // t holds the text true, not a boolean, so only get_text answers for it. Each typed get
    // answers only for its own kind, and null and lists answer no typed get here.
    auto document =
        PersistedDocument::from_json(R"({"t":"true","b":false,"n":1,"z":null,"m":{},"l":[1]})");
    ASSERT_TRUE(document.has_value());
    const auto root = std::as_const(*document).root();
    const struct {
        const char* key;
        ValueKind kind;
        bool is_text, is_bool, is_number, is_map;
    } cases[] = {
        {"t", ValueKind::Text, true, false, false, false},
        {"b", ValueKind::Boolean, false, true, false, false},
        {"n", ValueKind::Number, false, false, true, false},
        {"z", ValueKind::Null, false, false, false, false},
        {"m", ValueKind::Map, false, false, false, true},
        {"l", ValueKind::List, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(root.kind(c.key), c.kind) << c.key;
        EXPECT_EQ(root.get_text(c.key).has_value(), c.is_text) << c.key;
        EXPECT_EQ(root.get_bool(c.key).has_value(), c.is_bool) << c.key;
        EXPECT_EQ(root.get_number(c.key).has_value(), c.is_number) << c.key;
        EXPECT_EQ(root.get_map(c.key).has_value(), c.is_map) << c.key;
    }
}

TEST(PersistedDocument, SaveIsAtomicAndLeavesNoTemporaryFile) {
    const fs::path config = git_client::testing::make_temp_dir("atomic");
    EnvGuard xdg("XDG_CONFIG_HOME", config.string());
    const fs::path directory = config / "git-client";
    auto document = open_ok();
    // After each of three rounds of put and save, the directory holds only state.json, and its
    // content is exactly the latest round.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(document.root().put_integer("round", round).has_value());
        ASSERT_TRUE(document.save().has_value());
        EXPECT_EQ(directory_names(directory), std::vector<std::string>{"state.json"});
        EXPECT_EQ(nlohmann::json::parse(read_text(directory / "state.json")),
                  nlohmann::json({{"round", round}}));
    }
}

TEST(PersistedDocument, FailedSaveKeepsTheDocumentDirtyAndLeavesNoTemporaryFile) {
    const fs::path base = git_client::testing::make_temp_dir("blocked");
    // The configuration "directory" is a regular file: nothing can be created below it.
    write_text(base / "not-a-directory", "x");
    EnvGuard xdg("XDG_CONFIG_HOME", (base / "not-a-directory").string());
    auto document = open_ok();
    ASSERT_TRUE(document.root().put_bool("flag", true).has_value());
    // The save must fail with a cannot save message, keep the change pending and leave nothing
    // beside the blocking file.
    const auto saved = document.save();
    ASSERT_FALSE(saved.has_value());
    EXPECT_NE(saved.error().message.find("cannot save"), std::string::npos)
        << saved.error().message;
    EXPECT_TRUE(document.dirty());
    EXPECT_EQ(directory_names(base), std::vector<std::string>{"not-a-directory"});
}

TEST(PersistedDocument, CorruptFileIsMovedAsideReportedOnceAndStartsEmpty) {
    // Each case is a different kind of bad file: broken JSON, an empty file, a root that is not an
    // object, invalid UTF-8, and 300 nested lists.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not json", "{\"settings\": {\"diff_layout\": "},
        {"empty file", ""},
        {"root is a list", "[1, 2, 3]"},
        {"root is text", "\"settings\""},
        {"invalid utf-8", "{\"a\": \"\xff\"}"},
        {"nested too deeply", "{\"a\":" + std::string(300, '[') + std::string(300, ']') + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own directory, or the copies kept from earlier cases would be
        // counted.
        const fs::path config = git_client::testing::make_temp_dir("corrupt");
        EnvGuard xdg("XDG_CONFIG_HOME", config.string());
        const fs::path directory = config / "git-client";
        write_text(directory / "state.json", c.text);

        ::testing::internal::CaptureStderr();
        auto document = open_ok();
        const std::string report = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(document.to_json(), "{}");
        EXPECT_FALSE(document.dirty());
        const auto names = directory_names(directory);
        ASSERT_EQ(names.size(), 1u);
        // The copy's name starts with state.json.corrupt- and it holds the original bytes
        // unchanged.
        EXPECT_TRUE(names[0].starts_with("state.json.corrupt-")) << names[0];
        EXPECT_EQ(read_text(directory / names[0]), c.text) << "the corrupt content is kept";

        // One line naming both files.
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
        EXPECT_NE(report.find("corrupt"), std::string::npos) << report;
        EXPECT_NE(report.find((directory / "state.json").string()), std::string::npos) << report;
        EXPECT_NE(report.find((directory / names[0]).string()), std::string::npos) << report;

        // Saving writes a fresh file beside the kept copy; opening again reports nothing.
        ASSERT_TRUE(document.root().put_bool("fresh", true).has_value());
        ASSERT_TRUE(document.save().has_value());
        ::testing::internal::CaptureStderr();
        auto again = open_ok();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(again.to_json(), R"({"fresh":true})");
        // Two files now: the kept corrupt copy and the new state.json.
        EXPECT_EQ(directory_names(directory).size(), 2u);
    }
}

// Two corrupt files opened in quick succession must both be kept under distinct names; the
// contents are compared sorted so the test does not depend on which name sorts first.
TEST(PersistedDocument, SecondCorruptionInTheSameSecondGetsItsOwnName) {
    const fs::path config = git_client::testing::make_temp_dir("corrupt-twice");
    EnvGuard xdg("XDG_CONFIG_HOME", config.string());
    const fs::path directory = config / "git-client";
    for (const char* text : {"first", "second"}) {
        write_text(directory / "state.json", text);
        ::testing::internal::CaptureStderr();
        (void)open_ok();
        (void)::testing::internal::GetCapturedStderr();
    }
    const auto names = directory_names(directory);
    ASSERT_EQ(names.size(), 2u);
    std::vector<std::string> contents;
    for (const auto& name : names)
        contents.push_back(read_text(directory / name));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST(PersistedDocument, UnreadableFileIsAnErrorNotAnEmptyDocument) {
    const fs::path config = git_client::testing::make_temp_dir("unreadable");
    EnvGuard xdg("XDG_CONFIG_HOME", config.string());
    // state.json exists but is a directory, so reading fails; this must come back as an error and
    // not as an empty document.
    fs::create_directories(config / "git-client" / "state.json"); // a directory, not a file
    const auto document = orvo_ui::open_persisted_document("git-client");
    ASSERT_FALSE(document.has_value());
    EXPECT_NE(document.error().message.find("cannot read"), std::string::npos);
}

TEST(PersistedDocument, UnknownKeysAreKept) {
    const fs::path config = git_client::testing::make_temp_dir("unknown");
    EnvGuard xdg("XDG_CONFIG_HOME", config.string());
    const fs::path file = config / "git-client" / "state.json";
    // Values the application never touches, including a fraction, a mixed list and 2^64 - 1, must
    // be written back unchanged next to the one edit.
    const auto original = nlohmann::json::parse(R"({
        "window": {"width": 1280, "height": 800.5, "tabs": ["a", {"b": null}]},
        "big": 18446744073709551615,
        "settings": {"theme": "dark", "wrap_lines": false}
    })");
    write_text(file, original.dump());

    auto document = open_ok();
    auto settings = document.root().get_map("settings");
    ASSERT_TRUE(settings.has_value());
    ASSERT_TRUE(settings->put_bool("wrap_lines", true).has_value());
    ASSERT_TRUE(document.save().has_value());

    auto expected = original;
    expected["settings"]["wrap_lines"] = true;
    EXPECT_EQ(nlohmann::json::parse(read_text(file)), expected);
}

TEST(PersistedDocument, OnlyRealChangesMakeTheDocumentDirty) {
    auto document = PersistedDocument::from_json(R"({"m":{"t":"x","b":true,"n":1,"z":null}})");
    ASSERT_TRUE(document.has_value());
    auto map = document->root().get_map("m");
    ASSERT_TRUE(map.has_value());
    // Each put repeats the stored kind and value, so none of them marks the document dirty.
    ASSERT_TRUE(map->put_text("t", "x").has_value());
    ASSERT_TRUE(map->put_bool("b", true).has_value());
    ASSERT_TRUE(map->put_integer("n", 1).has_value());
    ASSERT_TRUE(map->put_null("z").has_value());
    EXPECT_FALSE(document->dirty());

    ASSERT_TRUE(map->put_number("n", 1.0).has_value()); // integer 1 becomes the number 1.0
    EXPECT_TRUE(document->dirty());
    ASSERT_TRUE(document->save().has_value()); // in memory: nothing to write, now clean
    EXPECT_FALSE(document->dirty());

    ASSERT_TRUE(map->put_null("new").has_value()); // a new key, even null, is a change
    EXPECT_TRUE(document->dirty());
}

TEST(PersistedDocument, NonFiniteNumbersAreRefused) {
    PersistedDocument document;
    // NaN and infinity have no JSON form, so the put fails and the document stays {} and clean.
    EXPECT_FALSE(document.root().put_number("x", std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(document.root().put_number("x", std::numeric_limits<double>::infinity()));
    EXPECT_EQ(document.to_json(), "{}");
    EXPECT_FALSE(document.dirty());
}

TEST(PersistedDocument, FailingWritesChangeNothing) {
    // A document that refuses every write: each put fails with a message naming the key, and
    // nothing changes.
    auto document = PersistedDocument::failing_writes();
    auto root = document.root();
    const auto put = root.put_bool("flag", true);
    ASSERT_FALSE(put.has_value());
    EXPECT_EQ(put.error().message, "cannot write flag: the document refuses writes");
    EXPECT_FALSE(root.put_map("settings").has_value());
    EXPECT_EQ(document.to_json(), "{}");
    EXPECT_FALSE(document.dirty());
}

TEST(PersistedDocument, WriteFaultCanTargetOnePath) {
    PersistedDocument document;
    std::vector<DocumentPath> seen;
    // The fault callback sees the full path of every write, maps included, and returning true
    // refuses just that write.
    document.set_write_fault([&](const DocumentPath& path) {
        seen.push_back(path);
        return path == DocumentPath{"settings", "b"};
    });
    auto settings = document.root().put_map("settings");
    ASSERT_TRUE(settings.has_value());
    EXPECT_TRUE(settings->put_bool("a", true).has_value());
    const auto failed = settings->put_bool("b", true);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message, "cannot write settings/b: the document refuses writes");
    EXPECT_TRUE(settings->put_bool("c", true).has_value());
    EXPECT_EQ(document.to_json(), R"({"settings":{"a":true,"c":true}})");
    EXPECT_EQ(seen, (std::vector<DocumentPath>{
                        {"settings"}, {"settings", "a"}, {"settings", "b"}, {"settings", "c"}}));

    // An empty callback removes the fault, so b can now be written.
    document.set_write_fault({});
    EXPECT_TRUE(settings->put_bool("b", true).has_value());
}

TEST(PersistedDocument, HandleToAReplacedMapFailsInsteadOfDangling) {
    PersistedDocument document;
    auto settings = document.root().put_map("settings");
    ASSERT_TRUE(settings.has_value());
    // Replacing settings with an integer makes the old map handle invalid: reads answer nothing,
    // and writes fail with a message while the document keeps settings as 3.
    ASSERT_TRUE(document.root().put_integer("settings", 3).has_value());
    EXPECT_FALSE(settings->valid());
    EXPECT_EQ(settings->get_bool("x"), std::nullopt);
    const auto put = settings->put_bool("x", true);
    ASSERT_FALSE(put.has_value());
    EXPECT_EQ(put.error().message, "cannot write settings/x: its parent is no longer a map");
    EXPECT_EQ(document.to_json(), R"({"settings":3})");
}

TEST(PersistedDocument, FromJsonRequiresAnObjectRoot) {
    // Only text that parses to a JSON object is accepted; an array, truncated text or empty text
    // is refused.
    EXPECT_TRUE(PersistedDocument::from_json("{}").has_value());
    EXPECT_FALSE(PersistedDocument::from_json("[]").has_value());
    EXPECT_FALSE(PersistedDocument::from_json("{").has_value());
    EXPECT_FALSE(PersistedDocument::from_json("").has_value());
}

} // namespace
