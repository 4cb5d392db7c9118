// Installing the smart HTTP(S) transport into the transport bridge.
#pragma once

#include "core/error.hpp"
#include "http_transport/http_bounds.hpp"
#include "transport/subtransport.hpp"

#include <git2.h>
#include <memory>

namespace git_client {

// The subtransport for one libgit2 transport on `owner`, configured from `config` (a snapshot of
// the repository's configuration): certificate verification, extra CA roots and the credential
// scopes of the remote's URL and push URL.
[[nodiscard]] Result<std::unique_ptr<Subtransport>>
create_http_subtransport(git_config& config, git_remote* owner, const HttpBounds& bounds);

[[nodiscard]] SubtransportFactory http_subtransport_factory(HttpBounds bounds = {});

// Serves the "http" and "https" schemes with this transport from now on. The application calls
// it once at start.
void install_http_transport();

} // namespace git_client
