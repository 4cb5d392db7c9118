// Reading the authentication challenges of a 401 response.
#pragma once

#include <string>
#include <vector>

namespace git_client {

// Whether any of the WWW-Authenticate header values offers HTTP Basic authentication.
[[nodiscard]] bool offers_basic_authentication(const std::vector<std::string>& header_values);

} // namespace git_client
