// The JSON reader of the typed requests: a parse into values that remember where they end in
// the text, so that a decoder can say where a value it rejects is. Failures name the problem and
// its position: "{problem} at line {line} column {column}", the column counting bytes.
#pragma once

#include "core/error.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace git_client {

struct JsonValue {
    enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    int64_t integer = 0;
    uint64_t unsigned_integer = 0;
    // A string's value, or a floating-point number as written.
    std::string text;
    // Array elements, or object members in written order, duplicate keys included.
    std::vector<JsonValue> children;
    // For an object member: its key, and the offset just past the key.
    std::string key;
    size_t key_end = 0;
    // The offset just past the value.
    size_t end = 0;
};

// Containers nest at most this deep.
inline constexpr size_t json_depth_limit = 128;

// Parses the whole text as one JSON value; trailing text other than white space is an error, and
// so is a byte order mark before it.
[[nodiscard]] Result<JsonValue> read_json(std::string_view text);

// "{problem} at line {line} column {column}" for the byte offset just past the position (an
// offset past the end counts as the end).
[[nodiscard]] std::string error_at(std::string_view text, size_t offset, std::string_view problem);

// How an error text names a value: "null", "boolean `true`", "integer `-1`", "floating point
// `1.5`", "string \"x\"", "array", "object".
[[nodiscard]] std::string describe(const JsonValue& value);

} // namespace git_client
