/*
 * Turns one configured helper text into a command and into the argv that asks it for "get". A
 * leading '!' makes a ShellHelper that only a shell can run. Any other text is split into words: a
 * drive, UNC or '/'-rooted first word is run as that program, and any other first word becomes
 * "git credential-{word}". Each ProgramHelper also keeps an equivalent shell line. needs_shell
 * scans that line so that direct_invocation can decline when running the program directly would
 * lose shell syntax; shell_invocation then passes the line to `shell -c`.
 */
#include "credential/helper_command.hpp"

#include "core/text.hpp"

#include <utility>

namespace git_client {
namespace {

// Shared by an unterminated quote and by a backslash that ends the text.
constexpr std::string_view invalid_quoting = "invalid quoting in Git credential helper";

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A UNC path or a drive path, as a helper configured on another platform may name its program.
bool is_path_like(std::string_view text) {
    if (text.starts_with("\\\\") || text.starts_with("//"))
        return true;
    return text.size() >= 3 && is_ascii_letter(text[0]) && text[1] == ':' &&
           (text[2] == '/' || text[2] == '\\');
}

// Each ' becomes '\'' (close, escaped quote, reopen), so it's is written as 'it'\''s'.
std::string single_quoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// The characters a backslash escapes inside double quotes.
bool escapable_in_double_quotes(char c) {
    return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

struct Executable {
    std::string name;
    // A view into the caller's text. It starts at a blank or is empty, so it can be both appended
    // to the shell line and split into arguments.
    std::string_view rest;
};

// A path-like executable at the start of `text` (which starts with `quote` when quoted).
Result<Executable> split_executable(std::string_view text, std::optional<char> quote) {
    // A quoted name ends at the next matching quote, with no escape processing, which keeps
    // Windows backslashes. "\"C:\Program Files\h.exe\" --x" gives the name C:\Program Files\h.exe
    // and the rest " --x".
    if (quote) {
        const std::string_view inner = text.substr(1);
        const std::size_t close = inner.find(*quote);
        if (close == std::string_view::npos)
            return fail("unterminated Git helper executable quote");
        const std::string_view rest = inner.substr(close + 1);
        if (!rest.empty() && !is_blank(rest.front()))
            return fail("Git helper executable quote must end at an argument boundary");
        return Executable{std::string(inner.substr(0, close)), rest};
    }
    // An unquoted name ends at the first blank, so a path containing spaces has to be quoted.
    std::size_t end = 0;
    while (end < text.size() && !is_blank(text[end]))
        ++end;
    return Executable{std::string(text.substr(0, end)), text.substr(end)};
}

} // namespace

Result<std::vector<std::string>> split_shell_words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            if (i + 1 == text.size())
                return fail(std::string(invalid_quoting));
            // A backslash before a newline is a line continuation and adds nothing. It also does
            // not start a word, so text made only of one produces no word.
            if (text[++i] != '\n') {
                word += text[i];
                in_word = true;
            }
            continue;
        }
        if (is_blank(c)) {
            if (in_word)
                words.push_back(std::exchange(word, {}));
            in_word = false;
            continue;
        }
        // '#' starts a comment only at the start of a word, so "a#b" stays one word. The skip
        // stops before the newline, and the next iteration treats that newline as a blank.
        if (c == '#' && !in_word) {
            while (i + 1 < text.size() && text[i + 1] != '\n')
                ++i;
            continue;
        }
        // Set before any quote is read, so '' or "" still yields an empty word: "a '' b" gives
        // three words.
        in_word = true;
        if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos)
                return fail(std::string(invalid_quoting));
            // Everything up to the closing quote is taken literally, backslashes included.
            word += text.substr(i + 1, close - i - 1);
            i = close;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i == text.size())
                    return fail(std::string(invalid_quoting));
                if (text[i] == '"')
                    break;
                // Only the characters named in escapable_in_double_quotes lose their backslash. An
                // escaped newline is dropped entirely.
                if (text[i] == '\\' && i + 1 < text.size() &&
                    escapable_in_double_quotes(text[i + 1])) {
                    if (text[++i] != '\n')
                        word += text[i];
                    continue;
                }
                word += text[i];
            }
        } else {
            word += c;
        }
    }
    if (in_word)
        words.push_back(std::move(word));
    return words;
}

Result<HelperCommand> parse_helper_command(std::string_view text) {
    const std::string_view trimmed = trim(text);
    // The script is kept unsplit, after the '!'.
    if (trimmed.starts_with('!'))
        return ShellHelper{std::string(trimmed.substr(1))};

    std::optional<char> quote;
    if (trimmed.starts_with('\'') || trimmed.starts_with('"'))
        quote = trimmed.front();
    std::vector<std::string> words;
    std::string shell_line;
    // The path test looks past an opening quote, so a quoted drive or UNC path is cut by
    // split_executable rather than by shell rules, and its backslashes survive. The shell line
    // re-quotes the name in single quotes and appends the rest unchanged.
    if (is_path_like(quote ? trimmed.substr(1) : trimmed)) {
        auto executable = split_executable(trimmed, quote);
        if (!executable)
            return std::unexpected(executable.error());
        auto arguments = split_shell_words(executable->rest);
        if (!arguments)
            return std::unexpected(arguments.error());
        shell_line = single_quoted(executable->name) + std::string(executable->rest);
        words.push_back(std::move(executable->name));
        words.insert(words.end(), arguments->begin(), arguments->end());
    } else {
        auto split = split_shell_words(trimmed);
        if (!split)
            return std::unexpected(split.error());
        words = std::move(*split);
        shell_line = std::string(trimmed);
    }
    if (words.empty())
        return fail("empty Git credential helper");

    std::vector<std::string> arguments(words.begin() + 1, words.end());
    // An unquoted path such as "/usr/bin/helper --x" reaches here through the plain split, and its
    // shell line is the trimmed text itself.
    if (is_path_like(words.front()) || words.front().starts_with('/'))
        return ProgramHelper{std::move(words.front()), std::move(arguments), shell_line};
    // Any other first word names one of Git's credential helpers.
    arguments.insert(arguments.begin(), "credential-" + words.front());
    // "store --file ~/x" gives the program "git", the arguments ["credential-store", "--file",
    // "~/x"] and the line "git credential-store --file ~/x". That line contains '~', so
    // direct_invocation declines it.
    return ProgramHelper{"git", std::move(arguments), "git credential-" + std::string(trimmed)};
}

bool needs_shell(std::string_view shell_line) {
    constexpr std::string_view operators = "&()*;<>?[~|";
    bool in_single = false;
    bool in_double = false;
    // Text inside single quotes is skipped. '$' and '`' count even inside double quotes, since a
    // shell expands them there, while the other operators count only outside quotes.
    for (std::size_t i = 0; i < shell_line.size(); ++i) {
        const char c = shell_line[i];
        if (in_single) {
            in_single = c != '\'';
            continue;
        }
        if (c == '\\') {
            // Skips the escaped character; a backslash at the very end simply ends the loop.
            ++i;
        } else if (c == '\'' && !in_double) {
            in_single = true;
        } else if (c == '"') {
            in_double = !in_double;
        } else if (c == '$' || c == '`') {
            return true;
        } else if (!in_double && operators.find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

HelperInvocation shell_invocation(const HelperCommand& command, const std::string& shell) {
    const std::string& line = std::holds_alternative<ShellHelper>(command)
                                  ? std::get<ShellHelper>(command).script
                                  : std::get<ProgramHelper>(command).shell_line;
    // " get" is appended to the line, so "git credential-store" runs as {"sh", {"-c", "git
    // credential-store get"}}.
    return {shell, {"-c", line + " get"}};
}

std::optional<HelperInvocation> direct_invocation(const ProgramHelper& helper) {
    if (needs_shell(helper.shell_line))
        return std::nullopt;
    HelperInvocation invocation{helper.program, helper.arguments};
    // The operation goes last, after the configured arguments.
    invocation.arguments.push_back("get");
    return invocation;
}

} // namespace git_client
