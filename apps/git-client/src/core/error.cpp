/*
 * Walks the chain backwards, because its innermost description comes first.
 */
#include "core/error.hpp"

namespace git_client {

std::string Error::full_text() const {
    std::string joined;
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
        if (!joined.empty())
            joined += ": ";
        joined += *it;
    }
    return joined;
}

} // namespace git_client
