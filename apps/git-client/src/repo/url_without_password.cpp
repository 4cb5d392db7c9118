#include "repo/url_without_password.hpp"

namespace git_client {

std::string url_without_password(std::string_view url) {
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos)
        return std::string(url);
    const std::size_t authority = scheme_end + 3;
    const std::string_view rest = url.substr(authority);
    const std::string_view authority_text = rest.substr(0, rest.find_first_of("/?#"));
    // The last '@' ends the user information, so that a password with an unescaped '@' in it
    // goes as a whole.
    const std::size_t at = authority_text.rfind('@');
    if (at == std::string_view::npos)
        return std::string(url);
    const std::string_view user_information = authority_text.substr(0, at);
    const std::size_t colon = user_information.find(':');
    if (colon == std::string_view::npos)
        return std::string(url);
    std::string shown(url.substr(0, authority));
    if (colon > 0) {
        shown += user_information.substr(0, colon);
        shown += '@';
    }
    shown += url.substr(authority + at + 1);
    return shown;
}

} // namespace git_client
