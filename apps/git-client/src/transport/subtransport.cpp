/*
 * Maps each smart-protocol service to the git program on the server that serves it, and tells the
 * reference advertisements apart from their follow-up services.
 */
#include "transport/subtransport.hpp"

namespace git_client {

std::string_view service_name(git_smart_service_t service) {
    switch (service) {
    case GIT_SERVICE_UPLOADPACK_LS:
    case GIT_SERVICE_UPLOADPACK:
        return "git-upload-pack";
    case GIT_SERVICE_RECEIVEPACK_LS:
    case GIT_SERVICE_RECEIVEPACK:
        return "git-receive-pack";
    }
    // Reached only for a value outside the four listed services, which falls back to the fetch
    // program.
    return "git-upload-pack";
}

bool is_advertisement(git_smart_service_t service) {
    return service == GIT_SERVICE_UPLOADPACK_LS || service == GIT_SERVICE_RECEIVEPACK_LS;
}

} // namespace git_client
