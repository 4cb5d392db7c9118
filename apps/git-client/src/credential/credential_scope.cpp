/*
 * Builds the CredentialScope for an HTTP(S) remote from a libgit2 configuration.
 * credential_config_prefixes names the sections that apply, least specific first.
 * configured_helpers walks them in that order with one shared HelperList, so an empty helper value
 * in a more specific section discards the helpers gathered from sections before it. The user name
 * and useHttpPath are instead read most specific first, and the first section that sets each one
 * wins. A user name written in the URL takes precedence over any configured one.
 */
#include "credential/credential_scope.hpp"

#include "core/git_handles.hpp"
#include "core/text.hpp"

#include <exception>
#include <ranges>

namespace git_client {
namespace {

// %XX escapes become their bytes; anything else, a malformed escape included, stays as written.
std::string percent_decoded(std::string_view text) {
    // Gives a hex digit's value, or -1 when the character is not a hex digit.
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the '%': for "%2F" (size 3) at i = 0, 0 + 2 < 3 holds, but a
        // trailing "%2" is kept as written.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
            hex(text[i + 2]) >= 0) {
            // For "%41" this is 4 * 16 + 1 = 65, the byte 'A'.
            decoded += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            // Skips the two hex digits; the loop's ++i then moves past the second one.
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// The path as helpers know it: without its leading and trailing '/' characters (a repository
// reached with and without the trailing one is the same), then decoded; nothing when empty.
std::optional<std::string> helper_path(std::string_view path) {
    // An empty path, or one made only of '/', gives npos here and so no path at all.
    const std::size_t start = path.find_first_not_of('/');
    if (start == std::string_view::npos)
        return std::nullopt;
    // find_last_not_of still sees the untrimmed view, because the argument is evaluated before the
    // assignment. For "/a/b/": start is 1 and the last non-slash is at 3, so the length is 3 and
    // the result is "a/b". Decoding comes after trimming, so "/x%2F/" becomes "x/".
    path = path.substr(start, path.find_last_not_of('/') + 1 - start);
    return percent_decoded(path);
}

// ScopeUrl carries a port only when it differs from the default, so this gives "example.org" or
// "example.org:8080".
std::string host_with_port(const ScopeUrl& url) {
    return url.port ? url.host + ":" + std::to_string(*url.port) : url.host;
}

// One list is shared across every prefix's lookup, which lets a later section's empty value clear
// helpers taken from earlier sections.
struct HelperList {
    std::vector<std::string> helpers;
    bool invalid_text = false;
    // Carried past libgit2's C frames, which it must not unwind, and thrown again beyond them.
    std::exception_ptr exception;
};

// Callback for git_config_get_multivar_foreach. Returning GIT_EUSER stops the iteration, and the
// reason is left in the list for the caller to act on.
int collect_helper(const git_config_entry* entry, void* payload) noexcept {
    auto& list = *static_cast<HelperList*>(payload);
    // A key with no value is treated like an empty one, so it also clears the list.
    const std::string_view value = entry->value ? entry->value : "";
    if (!is_valid_utf8(value)) {
        list.invalid_text = true;
        return GIT_EUSER;
    }
    try {
        // An empty value is Git's way of discarding the helpers configured before it.
        if (value.empty())
            list.helpers.clear();
        else
            list.helpers.emplace_back(value);
    } catch (...) {
        list.exception = std::current_exception();
        return GIT_EUSER;
    }
    return 0;
}

Result<std::vector<std::string>> configured_helpers(git_config& config,
                                                    const std::vector<std::string>& prefixes) {
    HelperList list;
    for (const std::string& prefix : prefixes) {
        const std::string key = prefix + ".helper";
        const int code =
            git_config_get_multivar_foreach(&config, key.c_str(), nullptr, &collect_helper, &list);
        // Checked before the return code, because a stop caused by the callback also shows up as a
        // negative code.
        if (list.exception)
            std::rethrow_exception(list.exception);
        if (list.invalid_text)
            return fail("Git credential helper is not valid text");
        // GIT_ENOTFOUND only means that this section sets no helper.
        if (code < 0 && code != GIT_ENOTFOUND)
            return std::unexpected(libgit2_error(code));
    }
    return std::move(list.helpers);
}

std::optional<std::string> most_specific_username(git_config& config,
                                                  const std::vector<std::string>& prefixes) {
    // Most specific section first. Any failure to read a string, not only its absence, moves on to
    // the next section.
    for (const std::string& prefix : prefixes | std::views::reverse) {
        GitBuf value;
        if (git_config_get_string_buf(value.get(), &config, (prefix + ".username").c_str()) == 0)
            return value.str();
    }
    return std::nullopt;
}

bool uses_http_path(git_config& config, const std::vector<std::string>& prefixes) {
    for (const std::string& prefix : prefixes | std::views::reverse) {
        int value = 0;
        if (git_config_get_bool(&value, &config, (prefix + ".useHttpPath").c_str()) == 0)
            return value != 0;
    }
    // No section sets useHttpPath, so the path stays out of the scope.
    return false;
}

} // namespace

std::vector<std::string> credential_config_prefixes(const ScopeUrl& url) {
    const std::string origin = url.protocol + "://" + host_with_port(url);
    std::vector<std::string> prefixes{"credential", "credential." + origin};
    if (url.text != origin)
        prefixes.push_back("credential." + url.text);
    return prefixes;
}

Result<CredentialScope> build_credential_scope(git_config& config, const ScopeUrl& url) {
    const std::vector<std::string> prefixes = credential_config_prefixes(url);
    auto helpers = configured_helpers(config, prefixes);
    if (!helpers)
        return std::unexpected(helpers.error());

    CredentialScope scope;
    scope.url = url.text;
    scope.protocol = url.protocol;
    scope.host = host_with_port(url);
    // Without useHttpPath, scope.path stays empty, so every repository on a host shares the same
    // credentials.
    if (uses_http_path(config, prefixes))
        scope.path = helper_path(url.path);
    // Helpers and the server know the login itself, not its escaped form in the URL.
    if (!url.username.empty())
        scope.username = percent_decoded(url.username);
    else
        scope.username = most_specific_username(config, prefixes);
    scope.helpers = std::move(*helpers);
    return scope;
}

} // namespace git_client
