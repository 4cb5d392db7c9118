/*
 * Asks the configured Git credential helpers in turn for a username and password, with one
 * deadline shared by every run. For each helper it builds the request lines, parses the helper
 * command and runs it through the shell, or directly when the shell is missing and the command
 * allows it. It then hands the output to take_answer with the values found so far. The first
 * helper that leaves both set ends the search.
 */
#include "credential/credential_fill.hpp"

#include "bounded_command/bounded_command.hpp"
#include "core/text.hpp"
#include "credential/helper_answer.hpp"
#include "credential/helper_command.hpp"

#include <string_view>

namespace git_client {
namespace {

using Clock = std::chrono::steady_clock;

using Run = std::expected<bounded_command::Completed, bounded_command::Failure>;

Run run_invocation(const HelperInvocation& invocation, const std::string& request,
                   Clock::time_point deadline) {
    // Each run gets only the time left before the shared deadline, rounded up, so 0.3 ms left
    // still gives 1 ms rather than 0.
    const auto time_left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return bounded_command::run(
        {invocation.program, invocation.arguments, request, helper_output_limit, time_left});
}

Result<bounded_command::Completed> run_helper(const HelperCommand& command,
                                              const std::string& request,
                                              Clock::time_point deadline,
                                              const std::string& shell) {
    Run completed = run_invocation(shell_invocation(command, shell), request, deadline);
    const auto* program = std::get_if<ProgramHelper>(&command);
    // Only program helpers whose shell run failed with ProgramNotFound are retried directly; any
    // other failure is reported without a retry.
    if (!completed && completed.error().kind == bounded_command::FailureKind::ProgramNotFound &&
        program) {
        const auto direct = direct_invocation(*program);
        if (!direct)
            return fail(
                "configured Git credential helper requires an installed shell for expansion");
        completed = run_invocation(*direct, request, deadline);
    }
    if (!completed)
        return fail("Git credential helper failed or timed out");
    return std::move(*completed);
}

} // namespace

Result<std::string> credential_request(const CredentialScope& scope,
                                       const std::optional<std::string>& username) {
    // CR, LF and NUL are rejected because each field is one line and a blank line ends the
    // request.
    const auto breaks_lines = [](const std::string& value) {
        return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
    };
    if (username && breaks_lines(*username))
        return fail("invalid credential username");
    // Decoded from the URL, the path could otherwise add request lines of its own.
    if (scope.path && breaks_lines(*scope.path))
        return fail("invalid credential path");
    std::string request = "protocol=" + scope.protocol + "\nhost=" + scope.host + "\n";
    if (scope.path)
        request += "path=" + *scope.path + "\n";
    if (username)
        request += "username=" + *username + "\n";
    // The extra newline leaves the blank line that closes the request.
    return request + "\n";
}

Result<Credentials> fill_credentials(const CredentialScope& scope,
                                     std::optional<std::string> username,
                                     Clock::time_point deadline, const std::string& shell) {
    std::optional<std::string> password;
    for (const std::string& helper : scope.helpers) {
        // Rebuilt for each helper, since an earlier helper's answer may have filled in the
        // username.
        auto request = credential_request(scope, username);
        if (!request)
            return std::unexpected(request.error());
        if (deadline <= Clock::now())
            return fail("Git credential helper timed out");
        auto command = parse_helper_command(helper);
        if (!command)
            return std::unexpected(command.error());
        auto completed = run_helper(*command, *request, deadline, shell);
        if (!completed)
            return std::unexpected(completed.error());
        // A helper that exits unsuccessfully is skipped, whereas a run that could not happen
        // aborts the whole fill.
        if (!completed->status.success())
            continue;
        if (!is_valid_utf8(completed->standard_output))
            return fail("Git credential helper returned invalid text");
        take_answer(completed->standard_output, username, password);
        if (username && password)
            return Credentials{std::move(*username), std::move(*password)};
    }
    // Also reached with no helpers at all, or when none supplied both values.
    return fail("authentication failed: configure a Git credential helper");
}

} // namespace git_client
