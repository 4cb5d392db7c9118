// The built-in sample repository shown in demonstration mode, scenes and narrow screenshots.
#pragma once

#include "repo/snapshot_loader.hpp"

namespace git_client {

[[nodiscard]] LoadedRepository demonstration();

} // namespace git_client
