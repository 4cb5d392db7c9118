#include "transport/callback_boundary.hpp"

#include <exception>
#include <git2.h>
#include <string>

namespace git_client {

int report_current_exception_to_libgit2() noexcept {
    constexpr auto failed = "Git transport failed";
    // Describing the exception may itself fail for want of memory; the plain text is left then.
    try {
        std::string text = failed;
        try {
            throw;
        } catch (const std::exception& exception) {
            text += ": ";
            text += exception.what();
        } catch (...) {
        }
        git_error_set_str(GIT_ERROR_NET, text.c_str());
    } catch (...) {
        git_error_set_str(GIT_ERROR_NET, failed);
    }
    return GIT_ERROR;
}

} // namespace git_client
