// The extra trusted roots named by http.sslCAInfo.
#pragma once

#include "core/error.hpp"
#include "orvo_net/certificates.hpp"

#include <string>
#include <vector>

namespace git_client {

// Every certificate of the PEM bundle at `path`, which must be a regular file of at most 4 MiB.
[[nodiscard]] Result<std::vector<orvo_net::Certificate>> load_ca_bundle(const std::string& path);

} // namespace git_client
