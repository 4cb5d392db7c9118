// The SSH address parsers on any text: an address that parses has the parts a session needs,
// free of control characters, and its repository path survives the quoting of the remote
// command (the server's shell splits it back into the one word it was).
#include "credential/helper_command.hpp"
#include "fuzz_support.hpp"
#include "ssh_transport/ssh_remote.hpp"
#include "ssh_transport/url_parser.hpp"

#include <algorithm>
#include <cctype>

using namespace git_client;
using fuzz::require;

namespace {

bool has_control(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::text_of(data, size);

    if (const auto url = parse_url(text)) {
        require(!url->scheme.empty() &&
                std::none_of(url->scheme.begin(), url->scheme.end(),
                             [](char c) { return std::isupper(static_cast<unsigned char>(c)); }));
        const auto again = parse_url(text);
        require(again && again->host == url->host && again->path == url->path);
    }

    const UserSources users{std::string("fuzz"), std::nullopt, std::nullopt};
    const auto remote = parse_ssh_remote(text, users);
    if (!remote)
        return 0;
    require(!remote->host.empty() && !remote->user.empty() && !remote->path.empty());
    require(!has_control(remote->host) && !has_control(remote->user) &&
            !has_control(remote->path) && !remote->path.starts_with('-'));

    const auto words = split_shell_words(remote_command(GIT_SERVICE_UPLOADPACK, remote->path));
    require(words && words->size() == 2 && (*words)[0] == "git-upload-pack" &&
            (*words)[1] == remote->path);
    return 0;
}
