// The challenge reader on any header values: whatever follows a Basic challenge and a comma
// cannot hide it, and no value that lacks the word "basic" offers it.
#include "fuzz_support.hpp"
#include "http_transport/www_authenticate.hpp"

#include <algorithm>
#include <cctype>

using namespace git_client;
using fuzz::require;

namespace {

bool mentions_basic(std::string_view value) {
    std::string lowered(value);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lowered.find("basic") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto pieces = fuzz::pieces_of(fuzz::text_of(data, size), std::string_view("\0", 1));
    const std::vector<std::string> values(pieces.begin(), pieces.end());
    const bool offered = offers_basic_authentication(values);
    if (offered)
        require(std::any_of(pieces.begin(), pieces.end(), mentions_basic));

    for (const auto& value : values)
        require(offers_basic_authentication({"Basic realm=\"git\", " + value}));
    return 0;
}
