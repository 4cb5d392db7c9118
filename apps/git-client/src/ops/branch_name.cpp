/*
 * Rejects "@" itself, then defers to libgit2's branch-name check, counting a failed check as
 * invalid.
 */
#include "ops/branch_name.hpp"

#include <git2.h>

namespace git_client {

bool is_valid_branch_name(const std::string& name) {
    int valid = 0;
    return name != "@" && git_branch_name_is_valid(&valid, name.c_str()) == 0 && valid;
}

} // namespace git_client
