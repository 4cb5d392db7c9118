#include "core/git_handles.hpp"

namespace git_client {

Error libgit2_error(int code, const std::string& what) {
    const ::git_error* last = git_error_last();
    Error error(last && last->message ? last->message : "unknown libgit2 error");
    error.git_code = code;
    if (last)
        error.git_class = last->klass;
    return std::move(error).context(what);
}

} // namespace git_client
