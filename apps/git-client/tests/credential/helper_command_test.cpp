/*
 * Tests turning a `credential.helper` value into something to run. `split_shell_words` splits text
 * by POSIX quoting without expansion. `parse_helper_command` yields either a `ProgramHelper`, with
 * a program, its arguments and a shell-ready line, or a `ShellHelper` for text starting with `!`.
 * `needs_shell` reports whether a line uses expansion or operators. `shell_invocation` and
 * `direct_invocation` build the final command, each appending `get`; the direct form is refused
 * when the line needs a shell.
 */
#include "credential/helper_command.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace git_client {
namespace {

using ::testing::ElementsAreArray;

struct SplitCase {
    std::string text;
    std::vector<std::string> words;
};

// Whitespace, newlines included, separates words. Single quotes keep everything literal. Inside
// double quotes, a backslash escapes only `$`, backquote, `"`, backslash and newline, and stays in
// front of anything else. A backslash-newline vanishes. Adjacent quoted parts join into one word.
// Empty quotes give empty words. `#` starts a comment only at the start of a word. `$`, `*`, `~`
// and `;` are plain text.
TEST(SplitShellWords, FollowsPosixQuotingWithoutExpansion) {
    const std::vector<SplitCase> cases = {
        {"", {}},
        {"  a \t b\nc  ", {"a", "b", "c"}},
        {"'a b' c", {"a b", "c"}},
        {"'$HOME \\n'", {"$HOME \\n"}},
        {"\"a \\$x \\` \\\" \\\\ \\n\"", {"a $x ` \" \\ \\n"}},
        {"\"line\\\ncontinued\"", {"linecontinued"}},
        {"a\\ b \\'c\\'", {"a b", "'c'"}},
        {"a\\\nb", {"ab"}},
        {"ab'cd'\"ef\"", {"abcdef"}},
        {"'' \"\"", {"", ""}},
        {"a # comment\nb", {"a", "b"}},
        {"a#b", {"a#b"}},
        {"# only a comment", {}},
        {"$x * ~ ;", {"$x", "*", "~", ";"}},
    };
    for (const auto& [text, words] : cases) {
        const auto split = split_shell_words(text);
        ASSERT_TRUE(split) << text;
        EXPECT_THAT(*split, ElementsAreArray(words)) << text;
    }
}

TEST(SplitShellWords, RefusesUnterminatedQuotesAndDanglingBackslashes) {
    // In the third text the closing quote is escaped, so the double quote never ends.
    for (const std::string text : {"'open", "a \"open", "\"escaped end\\\"", "trailing\\"}) {
        const auto split = split_shell_words(text);
        ASSERT_FALSE(split) << text;
        EXPECT_EQ(split.error().text(), "invalid quoting in Git credential helper") << text;
    }
}

struct ProgramCase {
    std::string text;
    std::string program;
    std::vector<std::string> arguments;
    std::string shell_line;
};

// A bare name becomes `git credential-<name>`, even `./relative-helper`. Absolute, drive-letter
// and UNC paths are run as the program. In `shell_line` the program is single-quoted when it holds
// spaces, backslashes or quotes, with `'\''` for an embedded quote; the arguments appear as
// written.
TEST(ParseHelperCommand, NamesPathsAndPathLikeExecutables) {
    const std::vector<ProgramCase> cases = {
        {"cache --timeout=300",
         "git",
         {"credential-cache", "--timeout=300"},
         "git credential-cache --timeout=300"},
        {"  store --file='/tmp/my creds'  ",
         "git",
         {"credential-store", "--file=/tmp/my creds"},
         "git credential-store --file='/tmp/my creds'"},
        {"/usr/local/bin/my-helper --flag",
         "/usr/local/bin/my-helper",
         {"--flag"},
         "/usr/local/bin/my-helper --flag"},
        {"\"C:/Program Files/helper.exe\" --x",
         "C:/Program Files/helper.exe",
         {"--x"},
         "'C:/Program Files/helper.exe' --x"},
        {"C:\\helpers\\h.exe 'a b'", "C:\\helpers\\h.exe", {"a b"}, "'C:\\helpers\\h.exe' 'a b'"},
        {"\\\\server\\h.exe", "\\\\server\\h.exe", {}, "'\\\\server\\h.exe'"},
        {"'/opt/o'\\''brien/helper' x",
         "/opt/o'brien/helper",
         {"x"},
         "'/opt/o'\\''brien/helper' x"},
        {"./relative-helper",
         "git",
         {"credential-./relative-helper"},
         "git credential-./relative-helper"},
    };
    for (const auto& [text, program, arguments, shell_line] : cases) {
        const auto parsed = parse_helper_command(text);
        ASSERT_TRUE(parsed) << text << ": " << parsed.error().text();
        const auto* helper = std::get_if<ProgramHelper>(&*parsed);
        ASSERT_NE(helper, nullptr) << text;
        EXPECT_EQ(helper->program, program) << text;
        EXPECT_THAT(helper->arguments, ElementsAreArray(arguments)) << text;
        EXPECT_EQ(helper->shell_line, shell_line) << text;
    }
}

// The leading `!` and the surrounding spaces are removed; the rest is the script as written.
TEST(ParseHelperCommand, BangStartsAShellScript) {
    const auto parsed = parse_helper_command("  !f() { echo password=x; }; f  ");
    ASSERT_TRUE(parsed);
    const auto* helper = std::get_if<ShellHelper>(&*parsed);
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->script, "f() { echo password=x; }; f");
}

// Quoting errors on the executable have messages of their own, and `'//server/h'x` fails because
// its quote closes mid-word. Text that is only spaces or only a comment is an empty helper.
TEST(ParseHelperCommand, ReportsEachMalformedText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\"C:/Program Files/helper.exe --x", "unterminated Git helper executable quote"},
        {"'//server/h'x", "Git helper executable quote must end at an argument boundary"},
        {"C:/h.exe 'open", "invalid quoting in Git credential helper"},
        {"store 'open", "invalid quoting in Git credential helper"},
        {"   ", "empty Git credential helper"},
        {"# just a comment", "empty Git credential helper"},
    };
    for (const auto& [text, message] : cases) {
        const auto parsed = parse_helper_command(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error().text(), message) << text;
    }
}

// `$` and backquote count even inside double quotes, and nothing counts inside single quotes.
// Operators and globs such as `|`, `~` and `*` count only unquoted, and a backslash-escaped `;`
// does not count.
TEST(NeedsShell, SeesExpansionsAndOperatorsOutsideQuotes) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"git credential-cache --timeout=300", false},
        {"'/opt/my helper' --flag \"quoted arg\"", false},
        {"helper $HOME", true},
        {"helper \"$HOME\"", true},
        {"helper '$HOME'", false},
        {"helper `id`", true},
        {"helper a|b", true},
        {"helper 'a|b' \"a;b&c*d?e[f]~<>()\"", false},
        {"helper ~/file", true},
        {"helper a\\;b", false},
        {"helper *.txt", true},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(needs_shell(line), expected) << line;
}

// The shell form passes `-c` with `shell_line` plus ` get`. The direct form uses the split words
// with `get` appended. A `!` script runs only through the shell, and a line needing `$HOME`
// expansion has no direct form.
TEST(HelperInvocation, RunsThroughShellOrDirectlyWithGet) {
    const auto parsed = parse_helper_command("cache --timeout=300");
    ASSERT_TRUE(parsed);
    const auto through_shell = shell_invocation(*parsed, "sh");
    EXPECT_EQ(through_shell.program, "sh");
    EXPECT_THAT(through_shell.arguments,
                ElementsAreArray({"-c", "git credential-cache --timeout=300 get"}));

    const auto direct = direct_invocation(std::get<ProgramHelper>(*parsed));
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->program, "git");
    EXPECT_THAT(direct->arguments, ElementsAreArray({"credential-cache", "--timeout=300", "get"}));

    const auto path = parse_helper_command("/usr/local/bin/my-helper --flag");
    ASSERT_TRUE(path);
    EXPECT_THAT(shell_invocation(*path, "sh").arguments,
                ElementsAreArray({"-c", "/usr/local/bin/my-helper --flag get"}));

    const auto script = parse_helper_command("!echo password=x");
    ASSERT_TRUE(script);
    EXPECT_THAT(shell_invocation(*script, "sh").arguments,
                ElementsAreArray({"-c", "echo password=x get"}));

    const auto expanding = parse_helper_command("/usr/bin/helper --file=$HOME/creds");
    ASSERT_TRUE(expanding);
    EXPECT_FALSE(direct_invocation(std::get<ProgramHelper>(*expanding)));
}

} // namespace
} // namespace git_client
