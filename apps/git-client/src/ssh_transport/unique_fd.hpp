// The SSH connection owns its sockets and pipes with the platform's descriptor owner.
#pragma once

#include "bounded_command/unique_fd.hpp"

namespace git_client {

using bounded_command::UniqueFd;

} // namespace git_client
