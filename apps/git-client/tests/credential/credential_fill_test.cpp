/*
 * Tests two things: `credential_request`, which builds the key=value text handed to a helper, and
 * `fill_credentials`, which runs the configured helpers in order until both a user name and a
 * password are known. The fixture writes small sh scripts into a fresh directory. Each script
 * copies its standard input and arguments into `<name>.in` and `<name>.args`, so a test can read
 * back exactly what a helper was sent, or see that it never ran. Each fill gets a deadline. An
 * optional fourth argument names the shell, and `no_shell` exercises running helpers with no shell
 * at all.
 */
#include "credential/credential_fill.hpp"
#include "support/sandbox.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace git_client {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A shell name not expected to exist on the test machine, passed as the fourth argument of
// `fill_credentials`.
constexpr auto no_shell = "no-such-shell-anywhere";

// Helpers that note what they were given in files beside them.
class FillTest : public ::testing::Test {
  protected:
    // Each test constructs its own fixture, so every test writes its helpers and notes into a
    // directory of its own.
    fs::path dir = testing::make_temp_dir("helpers");

    // An executable script; returns its path.
    std::string helper(const std::string& name, const std::string& body) const {
        const fs::path path = dir / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before its permissions change.
        std::ofstream(path) << "#!/bin/sh\n" << body;
        // The default option replaces every permission bit: the owner gets read, write and
        // execute, and everyone else gets nothing.
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    // A script that records its standard input and arguments, then answers `answer`.
    std::string recording_helper(const std::string& name, const std::string& answer) const {
        // Callers write `\\n` in `answer` so that the script holds `\n` and `printf` turns it into
        // a newline. Because the answer sits inside single quotes, it cannot contain one.
        return helper(name, "cat > '" + (dir / (name + ".in")).string() + "'\necho \"$@\" > '" +
                                (dir / (name + ".args")).string() + "'\nprintf '" + answer + "'\n");
    }

    // When the helper never ran, the file is missing; the read then yields nothing and this
    // returns empty text.
    [[nodiscard]] std::string noted(const std::string& file) const {
        std::ifstream in(dir / file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A helper writes its `.args` file only when it is started, so the file's presence proves the
    // helper ran.
    [[nodiscard]] bool ran(const std::string& name) const {
        return fs::exists(dir / (name + ".args"));
    }

    // No path is set here, so a request carries a `path=` line only when a test sets one.
    static CredentialScope scope(std::vector<std::string> helpers) {
        CredentialScope scope;
        scope.url = "https://example.com/team/repo.git";
        scope.protocol = "https";
        scope.host = "example.com";
        scope.helpers = std::move(helpers);
        return scope;
    }

    // Five seconds is ample for these scripts. The timeout cases pass their own deadlines instead.
    static Clock::time_point soon() { return Clock::now() + std::chrono::seconds(5); }
};

// A request is one key=value line each for protocol and host, then path and username only when
// known, then an empty line that ends it.
TEST_F(FillTest, RequestNamesProtocolHostAndWhatIsKnown) {
    CredentialScope plain = scope({});
    EXPECT_EQ(credential_request(plain, std::nullopt), "protocol=https\nhost=example.com\n\n");
    CredentialScope full = scope({});
    full.host = "example.com:8443";
    full.path = "team/repo.git";
    EXPECT_EQ(credential_request(full, "ann"),
              "protocol=https\nhost=example.com:8443\npath=team/repo.git\nusername=ann\n\n");
    // The two-argument string constructor is needed for the NUL case; a plain literal would stop
    // at the `\0`. All three control characters are refused.
    for (const std::string& bad :
         {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3)}) {
        const auto request = credential_request(plain, bad);
        ASSERT_FALSE(request);
        EXPECT_EQ(request.error().text(), "invalid credential username");
    }
    // A line break in the path would let the URL add lines of its own to the request.
    CredentialScope injected = scope({});
    injected.path = "repo\nhost=elsewhere.example";
    const auto request = credential_request(injected, std::nullopt);
    ASSERT_FALSE(request);
    EXPECT_EQ(request.error().text(), "invalid credential path");
}

// The recorded arguments show that the configured flag is kept and `get` is appended after it.
TEST_F(FillTest, HelperIsAskedForGetWithTheRequest) {
    const std::string path = recording_helper("h", "username=ann\\npassword=secret\\n");
    CredentialScope asked = scope({path + " --flag"});
    asked.path = "team/repo.git";

    const auto filled = fill_credentials(asked, std::nullopt, soon());

    ASSERT_TRUE(filled) << filled.error().text();
    EXPECT_EQ(filled->username, "ann");
    EXPECT_EQ(filled->password, "secret");
    EXPECT_EQ(noted("h.in"), "protocol=https\nhost=example.com\npath=team/repo.git\n\n");
    EXPECT_EQ(noted("h.args"), "--flag get\n");
}

// The caller's user name goes into the request and wins over `username=other` from the helper;
// only the password is taken from the answer.
TEST_F(FillTest, KnownUserNameIsSentAndKeptWhenTheHelperNamesAnother) {
    const std::string path = recording_helper("h", "username=other\\npassword=secret\\n");

    const auto filled = fill_credentials(scope({path}), "url-user", soon());

    ASSERT_TRUE(filled) << filled.error().text();
    EXPECT_EQ(filled->username, "url-user");
    EXPECT_EQ(filled->password, "secret");
    EXPECT_EQ(noted("h.in"), "protocol=https\nhost=example.com\nusername=url-user\n\n");
}

// `failing` prints both values but exits with 1, so its answer is dropped. `chatty` supplies only
// the user name, and its unknown keys are ignored. `password` completes the pair, so `unasked`
// never starts.
TEST_F(FillTest, HelpersAreAskedInOrderUntilThePairIsComplete) {
    const std::string failing = helper("failing", "echo username=bad\necho password=bad\nexit 1\n");
    const std::string chatty = recording_helper("chatty", "expiry=1\\nusername=ann\\nquit=1\\n");
    const std::string password = recording_helper("password", "password=secret\\n");
    const std::string unasked = recording_helper("unasked", "password=other\\n");

    const auto filled =
        fill_credentials(scope({failing, chatty, password, unasked}), std::nullopt, soon());

    ASSERT_TRUE(filled) << filled.error().text();
    EXPECT_EQ(filled->username, "ann");
    EXPECT_EQ(filled->password, "secret");
    // The second helper's user name went into the third helper's request.
    EXPECT_EQ(noted("password.in"), "protocol=https\nhost=example.com\nusername=ann\n\n");
    EXPECT_FALSE(ran("unasked"));
}

// Helpers written for other systems end their lines with CR LF; the CR is line end, not value.
TEST_F(FillTest, AnswerLinesEndingInCarriageReturnLineFeedLoseBoth) {
    const std::string path = recording_helper("h", "username=ann\\r\\npassword=secret\\r\\n");

    const auto filled = fill_credentials(scope({path}), std::nullopt, soon());

    ASSERT_TRUE(filled) << filled.error().text();
    EXPECT_EQ(filled->username, "ann");
    EXPECT_EQ(filled->password, "secret");
}

// What follows an empty line is not part of the answer: git stops reading there.
TEST_F(FillTest, AnEmptyLineEndsTheAnswer) {
    // The first helper's password follows the empty line, so it is not read; the pair is still
    // short, and the second helper supplies `secret`.
    const std::string first = recording_helper("first", "username=ann\\n\\npassword=later\\n");
    const std::string second = recording_helper("second", "password=secret\\n");

    const auto filled = fill_credentials(scope({first, second}), std::nullopt, soon());

    ASSERT_TRUE(filled) << filled.error().text();
    EXPECT_EQ(filled->username, "ann");
    EXPECT_EQ(filled->password, "secret");
}

// A leading `!` makes the text a shell script. The password equals `get` because the action is
// appended to the script, making it the function's first argument.
TEST_F(FillTest, ShellScriptHelpersRunThroughSh) {
    const auto filled = fill_credentials(
        scope({"!f() { echo username=ann; echo password=\"$1\"; }; f"}), std::nullopt, soon());
    ASSERT_TRUE(filled) << filled.error().text();
    EXPECT_EQ(filled->password, "get");
}

// Each case fails in its own way. With no helpers, or with a helper that gives no user name, the
// fill ends with the configure message. A user name with a line feed is refused before any helper
// runs. A deadline already passed ends the fill with a timeout. A 30-second sleep against a 200 ms
// deadline gives the failed-or-timed-out message. A lone byte 377 octal is invalid text. An open
// quote is a quoting error.
TEST_F(FillTest, EachFailureEndsTheFillWithItsMessage) {
    const std::string password_only = recording_helper("password", "password=secret\\n");
    const std::string slow = helper("slow", "sleep 30\n");
    const std::string binary = helper("binary", "printf 'username=\\377\\n'\n");
    struct Case {
        std::vector<std::string> helpers;
        std::optional<std::string> username;
        Clock::time_point deadline;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt, soon(), "authentication failed: configure a Git credential helper"},
        {{password_only},
         std::nullopt,
         soon(),
         "authentication failed: configure a Git credential helper"},
        {{password_only}, "line\nfeed", soon(), "invalid credential username"},
        {{password_only},
         std::nullopt,
         Clock::now() - std::chrono::seconds(1),
         "Git credential helper timed out"},
        {{slow},
         std::nullopt,
         Clock::now() + std::chrono::milliseconds(200),
         "Git credential helper failed or timed out"},
        {{binary}, std::nullopt, soon(), "Git credential helper returned invalid text"},
        {{"store 'open"}, std::nullopt, soon(), "invalid quoting in Git credential helper"},
    };
    // `ASSERT_FALSE` stops the test at the first case that unexpectedly succeeds, and `message`
    // names that case.
    for (const auto& [helpers, username, deadline, message] : cases) {
        const auto filled = fill_credentials(scope(helpers), username, deadline);
        ASSERT_FALSE(filled) << message;
        EXPECT_EQ(filled.error().text(), message);
    }
    // The refused user name stopped the fill before any helper ran.
    EXPECT_EQ(noted("password.in"), "protocol=https\nhost=example.com\n\n");
}

// With no shell, the text is split by shell quoting rules and run directly. `'two words'` stays
// one argument, and `echo` joins all the arguments with spaces in the note.
TEST_F(FillTest, WithoutAShellPlainHelpersRunDirectly) {
    const std::string path = recording_helper("h", "username=ann\\npassword=secret\\n");

    const auto filled =
        fill_credentials(scope({path + " --flag 'two words'"}), std::nullopt, soon(), no_shell);

    ASSERT_TRUE(filled) << filled.error().text();
    EXPECT_EQ(filled->password, "secret");
    EXPECT_EQ(noted("h.args"), "--flag two words get\n");
}

// An unquoted `$HOME` needs expansion, so it is refused with its own message. A `!` script cannot
// run without a shell and gives the generic failure. Neither case starts `h`.
TEST_F(FillTest, WithoutAShellHelpersThatNeedOneFail) {
    const std::string path = recording_helper("h", "password=secret\\n");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {path + " --file=$HOME/creds",
         "configured Git credential helper requires an installed shell for expansion"},
        {"!echo password=secret", "Git credential helper failed or timed out"},
    };
    for (const auto& [helper_text, message] : cases) {
        const auto filled = fill_credentials(scope({helper_text}), "ann", soon(), no_shell);
        ASSERT_FALSE(filled) << helper_text;
        EXPECT_EQ(filled.error().text(), message);
    }
    EXPECT_FALSE(ran("h"));
}

} // namespace
} // namespace git_client
