// The request decoder on any text: a refusal names a line and column inside the text, and a
// request that decodes encodes back to JSON that decodes to the same request.
#include "actions/json_reader.hpp"
#include "actions/operation.hpp"
#include "fuzz_support.hpp"

#include <algorithm>
#include <charconv>

using namespace git_client;
using fuzz::require;

namespace {

// The line and column of "... at line L column C", which must lie within the text.
void require_position_inside(std::string_view text, std::string_view message) {
    const size_t at = message.rfind(" at line ");
    require(at != std::string_view::npos);
    unsigned long line = 0;
    unsigned long column = 0;
    const char* first = message.data() + at + 9;
    const char* last = message.data() + message.size();
    auto parsed = std::from_chars(first, last, line);
    require(parsed.ec == std::errc() && std::string_view(parsed.ptr, last).starts_with(" column "));
    parsed = std::from_chars(parsed.ptr + 8, last, column);
    require(parsed.ec == std::errc() && parsed.ptr == last);
    const size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    require(line >= 1 && line <= lines && column <= text.size() + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::text_of(data, size);
    const auto decoded = decode_operation(text);
    if (!decoded) {
        require_position_inside(text, decoded.error().text());
        return 0;
    }
    const auto encoded = encode_operation(*decoded);
    if (!encoded) // a text that is not valid UTF-8 has no JSON form
        return 0;
    const auto again = decode_operation(encoded->json);
    require(again && *again == *decoded);
    return 0;
}
