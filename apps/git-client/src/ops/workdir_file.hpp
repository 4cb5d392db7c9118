// Writing one working-tree file from content as the index stores it, as a checkout writes it.
#pragma once

#include "core/error.hpp"

#include <cstdint>
#include <git2.h>
#include <string>
#include <string_view>

namespace git_client {

// Replaces the working-tree file at `path` (repository-relative) with `content` passed through
// the path's filters, or with a symbolic link to `content` when `mode` is a link's. The file is
// written beside its place and renamed over it, so that a failure leaves the old file whole. An
// existing file keeps its permissions; a missing one (and its folders) is created with `mode`'s.
[[nodiscard]] Status write_workdir_file(git_repository* repo, const std::string& path,
                                        std::string_view content, uint32_t mode);

} // namespace git_client
