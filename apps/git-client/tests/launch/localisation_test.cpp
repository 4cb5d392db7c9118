/*
 * Tests how the client picks a locale from LC_ALL, LC_MESSAGES and LANG and installs its text
 * resources, and how orvo_ui's I18nManager parses, looks up and rejects resources.
 * LocaleEnvironment sets the three variables for one test and unsets them when it goes out of
 * scope. install_localisation is expected to succeed and then decide current_locale and the
 * looked-up text. The I18nManager tests install resources directly and check lookup fallback,
 * parsing and the exact error messages. A final table checks how POSIX locale names map to
 * language tags.
 */
#include "launch/localisation.hpp"
#include "orvo_ui/text/i18n.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace git_client {
namespace {

using orvo_ui::I18nManager;
using orvo_ui::LocaleResource;

// Sets the three locale variables for one test and unsets them afterwards (the test main starts
// every binary without them).
class LocaleEnvironment {
  public:
    // A null argument unsets that variable, while an empty string sets it to an empty value; the
    // table below relies on the difference.
    LocaleEnvironment(const char* lc_all, const char* lc_messages, const char* lang) {
        set("LC_ALL", lc_all);
        set("LC_MESSAGES", lc_messages);
        set("LANG", lang);
    }
    // Unsets all three rather than restoring earlier values, since each binary starts without
    // them.
    ~LocaleEnvironment() {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(name);
    }
    // Copying is deleted so the variables are unset only once, by the one object that set them.
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

  private:
    static void set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
};

struct LocaleCase {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    std::string locale;
    std::string busy;
};

class LocaleChoice : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleChoice, FollowsTheEnvironmentAndFallsBackToEnglish) {
    const LocaleCase& c = GetParam();
    const LocaleEnvironment environment(c.lc_all, c.lc_messages, c.lang);

    // An expected with no error stands for success, so a failed install fails the assertion and
    // shows its message.
    ASSERT_EQ(install_localisation(), (std::expected<void, std::string>{}));

    EXPECT_EQ(I18nManager::current_locale(), c.locale);
    EXPECT_EQ(I18nManager::lookup("git-remote-busy"), c.busy);
}

const std::string english_busy = "Wait for the current remote operation to finish.";
const std::string german_busy = "Warte, bis der aktuelle Remote-Vorgang abgeschlossen ist.";

// The first variable set to a non-empty value decides: LC_ALL over LC_MESSAGES over LANG. So
// "de_DE" in LC_MESSAGES beats an English LANG, and empty LC_ALL and LC_MESSAGES fall through to
// LANG. An unsupported locale such as fr_FR falls back to en-US. "C" in LC_ALL wins without
// falling through to LANG and gives en-US.
INSTANTIATE_TEST_SUITE_P(
    Variables, LocaleChoice,
    ::testing::Values(LocaleCase{nullptr, nullptr, nullptr, "en-US", english_busy},
                      LocaleCase{nullptr, nullptr, "de_DE.UTF-8", "de-DE", german_busy},
                      LocaleCase{nullptr, "de_DE", "en_US.UTF-8", "de-DE", german_busy},
                      LocaleCase{"en_US.UTF-8", "de_DE", "de_DE", "en-US", english_busy},
                      LocaleCase{"", "", "de_DE@euro", "de-DE", german_busy},
                      LocaleCase{nullptr, nullptr, "fr_FR.UTF-8", "en-US", english_busy},
                      LocaleCase{"C", nullptr, "de_DE.UTF-8", "en-US", english_busy}));

// Exactly two resources, English first, whose key sets must match line for line.
TEST(Localisation, EveryKeyHasItsTextInBothLocales) {
    const auto& resources = localisation_resources();
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0].locale, "en-US");
    EXPECT_EQ(resources[0].text,
              "git-remote-running = Working with remote\u2026\n"
              "git-remote-busy = Wait for the current remote operation to finish.\n"
              "git-remote-worker-stopped = The remote worker stopped unexpectedly. Check "
              "repository state before retrying.\n");
    EXPECT_EQ(resources[1].locale, "de-DE");
    EXPECT_EQ(resources[1].text,
              "git-remote-running = Remote-Vorgang l\u00e4uft\u2026\n"
              "git-remote-busy = Warte, bis der aktuelle Remote-Vorgang abgeschlossen ist.\n"
              "git-remote-worker-stopped = Der Remote-Prozess wurde unerwartet beendet. "
              "Pr\u00fcfe den Repository-Zustand vor einem erneuten Versuch.\n");
}

// Current locale de-DE with default en-US: "a" comes from German and "b" falls back to English.
// "empty" has an empty German text that is still returned rather than falling back, and an unknown
// key comes back as itself.
TEST(I18nManager, LooksUpTheCurrentLocaleThenTheDefaultThenTheKey) {
    ASSERT_TRUE(I18nManager::install(
        {{"en-US", "a = English a\nb = English b\n"}, {"de-DE", "a = Deutsch a\nempty = \n"}},
        "en-US", "de-DE"));

    EXPECT_EQ(I18nManager::lookup("a"), "Deutsch a");
    EXPECT_EQ(I18nManager::lookup("b"), "English b");
    EXPECT_EQ(I18nManager::lookup("empty"), "");
    EXPECT_EQ(I18nManager::lookup("missing"), "missing");
}

// Text is everything after the first " = ", so later " = " and trailing spaces are kept.
TEST(I18nManager, TextsKeepEverythingAfterTheSeparator) {
    ASSERT_TRUE(I18nManager::install({{"en-US", "k = a = b  \n"}}, "en-US", "en-US"));

    EXPECT_EQ(I18nManager::lookup("k"), "a = b  ");
}

struct MalformedCase {
    std::vector<LocaleResource> resources;
    std::string message;
};

class MalformedResource : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedResource, FailsWithADescriptionAndKeepsTheEarlierTexts) {
    // Installing good texts first shows that a failed install leaves the earlier ones in place.
    ASSERT_TRUE(I18nManager::install({{"en-US", "k = kept\n"}}, "en-US", "en-US"));

    const auto installed = I18nManager::install(GetParam().resources, "en-US", "en-US");

    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error().message, GetParam().message);
    EXPECT_EQ(I18nManager::lookup("k"), "kept");
}

// A line must be "key = text" with spaces around the "=", so "k=two", a blank line, an empty key
// and a key with a space are rejected. The last line must end with a newline. A key may appear
// only once per resource and a locale only once per install, and the default locale must have a
// resource.
INSTANTIATE_TEST_SUITE_P(
    Resources, MalformedResource,
    ::testing::Values(
        MalformedCase{{{"en-US", "k = one\nk=two\n"}},
                      "localisation resource en-US: line 2 is not \"key = text\": k=two"},
        MalformedCase{{{"en-US", "k = one\n\n"}},
                      "localisation resource en-US: line 2 is not \"key = text\": "},
        MalformedCase{{{"en-US", " = text\n"}},
                      "localisation resource en-US: line 1 is not \"key = text\":  = text"},
        MalformedCase{{{"en-US", "two words = text\n"}},
                      "localisation resource en-US: line 1 is not \"key = text\": two words = "
                      "text"},
        MalformedCase{{{"en-US", "k = one"}},
                      "localisation resource en-US: line 1 does not end with a newline"},
        MalformedCase{{{"en-US", "k = one\nk = two\n"}},
                      "localisation resource en-US: key k appears twice"},
        MalformedCase{{{"en-US", "k = one\n"}, {"en-US", "k = two\n"}},
                      "localisation resource en-US is installed twice"},
        MalformedCase{{{"de-DE", "k = eins\n"}},
                      "no localisation resource for the default locale en-US"}));

struct PosixCase {
    std::string name;
    std::optional<std::string> locale;
};

class PosixLocaleName : public ::testing::TestWithParam<PosixCase> {};

// The encoding after "." and the modifier after "@" are dropped and "_" becomes "-". "C",
// "C.UTF-8", "POSIX" and empty give no tag at all.
TEST_P(PosixLocaleName, BecomesALanguageTag) {
    EXPECT_EQ(orvo_ui::locale_from_posix(GetParam().name), GetParam().locale);
}

INSTANTIATE_TEST_SUITE_P(Names, PosixLocaleName,
                         ::testing::Values(PosixCase{"de_DE.UTF-8", "de-DE"},
                                           PosixCase{"fr_FR@euro", "fr-FR"}, PosixCase{"en", "en"},
                                           PosixCase{"C", std::nullopt},
                                           PosixCase{"C.UTF-8", std::nullopt},
                                           PosixCase{"POSIX", std::nullopt},
                                           PosixCase{"", std::nullopt}));

} // namespace
} // namespace git_client
