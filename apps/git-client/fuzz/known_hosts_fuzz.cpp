// The known-hosts lines and the revocation pass on any file text: the lines put back together
// are the text, and the pass refuses the server's key whenever a well-formed "@revoked" line
// names it, wherever that line stands.
#include "fuzz_support.hpp"
#include "ssh_transport/known_hosts_lines.hpp"
#include "ssh_transport/libssh_support.hpp"

#include <libssh/libssh.h>
#include <string>

using namespace git_client;
using fuzz::require;

namespace {

struct ServerKey {
    SshKeyPtr key;
    std::string base64;
};

const ServerKey& server_key() {
    static const ServerKey server = [] {
        ssh_key raw = nullptr;
        require(ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &raw) == SSH_OK);
        ServerKey made{SshKeyPtr(raw), {}};
        char* text = nullptr;
        require(ssh_pki_export_pubkey_base64(raw, &text) == SSH_OK);
        made.base64 = text;
        ssh_string_free_char(text);
        return made;
    }();
    return server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::text_of(data, size);
    const auto lines = known_hosts_lines(text);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i)
        joined.append(lines[i]).append(i + 1 < lines.size() || text.ends_with('\n') ? "\n" : "");
    require(joined == text);

    const ServerKey& server = server_key();
    const auto checked = check_revocations(lines, server.key.get());
    require(checked || !checked.error().text().empty());

    // The same lines with the server's key revoked after them.
    std::string revoking(text);
    if (!revoking.empty() && !revoking.ends_with('\n'))
        revoking += '\n';
    revoking += "@revoked * ssh-ed25519 " + server.base64 + "\n";
    const auto refused = check_revocations(known_hosts_lines(revoking), server.key.get());
    require(!refused);
    if (checked)
        require(refused.error().text() == "SSH host key is explicitly revoked");
    return 0;
}
