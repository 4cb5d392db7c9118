// Remote URLs as they may be shown to others: bug reports carry them, passwords must not travel.
#pragma once

#include <string>
#include <string_view>

namespace git_client {

// `url` without the password of its user information ("scheme://user:password@host/..." becomes
// "scheme://user@host/..."; without a user name the user information goes entirely). Anything
// that is not a URL with an authority, scp-like addresses and paths included, stays as it is.
[[nodiscard]] std::string url_without_password(std::string_view url);

} // namespace git_client
