/*
 * Builds Error values from libgit2's last reported error, keeping its code and class.
 */
#include "core/git_handles.hpp"

namespace git_client {

Error libgit2_error(int code, const std::string& what) {
    return libgit2_error(code).context(what);
}

Error libgit2_error(int code) {
    const ::git_error* last = git_error_last();
    // With no recorded error a fixed text is used and git_class stays empty.
    Error error(last && last->message ? last->message : "unknown libgit2 error");
    error.git_code = code;
    if (last)
        error.git_class = last->klass;
    return error;
}

} // namespace git_client
