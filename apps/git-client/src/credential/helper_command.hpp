// Credential helper texts as Git users configure them ("!script", a helper name with arguments,
// or the path of a helper program) and the command lines that run them.
#pragma once

#include "core/error.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace git_client {

// "!{script}": only a shell can run it.
struct ShellHelper {
    std::string script;
};

struct ProgramHelper {
    std::string program;
    std::vector<std::string> arguments;
    // The same command as one shell command line.
    std::string shell_line;
};

using HelperCommand = std::variant<ShellHelper, ProgramHelper>;

[[nodiscard]] Result<HelperCommand> parse_helper_command(std::string_view text);

// POSIX shell word splitting without any expansion: quotes, backslash escapes and comments.
[[nodiscard]] Result<std::vector<std::string>> split_shell_words(std::string_view text);

// Whether `shell_line` uses shell syntax (expansions, operators, globs) that running the program
// directly would lose.
[[nodiscard]] bool needs_shell(std::string_view shell_line);

struct HelperInvocation {
    std::string program;
    std::vector<std::string> arguments;
};

// The helper asked for "get" through `shell -c`.
[[nodiscard]] HelperInvocation shell_invocation(const HelperCommand& command,
                                                const std::string& shell);
// The helper asked for "get" without a shell; nothing when its command line needs one.
[[nodiscard]] std::optional<HelperInvocation> direct_invocation(const ProgramHelper& helper);

} // namespace git_client
