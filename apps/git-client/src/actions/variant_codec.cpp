/*
 * Reads the field types used by the request schemas out of parsed JsonValues and formats the
 * refusal texts the decoding templates share. Each reader either stores into out and succeeds, or
 * returns a Rejection carrying the offset just past the refused value, which from_json turns into
 * a line and column.
 */
#include "actions/variant_codec.hpp"

#include <cstdint>

namespace git_client::variant_codec {

// unsigned_integer is a uint64_t, so equal sizes mean the assignment to a size_t below cannot
// narrow.
static_assert(sizeof(std::size_t) == sizeof(uint64_t), "stash indices are read as 64-bit values");

Decoded<void> read_field(const JsonValue& value, std::string& out) {
    if (value.kind != JsonValue::Kind::String)
        return std::unexpected(Rejection{value.end, invalid_type(value, "a string")});
    // Names, paths and messages reach git as C strings, which would end at the first U+0000 and
    // carry out a request for a shorter name than the one given.
    if (value.text.contains('\0'))
        return std::unexpected(
            Rejection{value.end, fmt::format("invalid value: {}, expected a string without U+0000",
                                             describe(value))});
    out = value.text;
    return {};
}

Decoded<void> read_field(const JsonValue& value, std::size_t& out) {
    // The parser reports non-negative integers as unsigned, so an Integer here is negative, such
    // as -1; it is refused as a wrong value ("invalid value: integer `-1`"), while floats, strings
    // and the rest get "invalid type".
    if (value.kind == JsonValue::Kind::Integer)
        return std::unexpected(
            Rejection{value.end, fmt::format("invalid value: {}, expected an unsigned integer",
                                             describe(value))});
    if (value.kind != JsonValue::Kind::Unsigned)
        return std::unexpected(Rejection{value.end, invalid_type(value, "an unsigned integer")});
    out = value.unsigned_integer;
    return {};
}

Decoded<void> read_field(const JsonValue& value, bool& out) {
    if (value.kind != JsonValue::Kind::Boolean)
        return std::unexpected(Rejection{value.end, invalid_type(value, "a boolean")});
    out = value.boolean;
    return {};
}

std::string struct_variant(std::string_view enumeration, std::string_view variant) {
    return fmt::format("struct variant {}::{}", enumeration, variant);
}

std::string invalid_type(const JsonValue& value, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", describe(value), expected);
}

std::string invalid_length(size_t length, std::string_view enumeration, std::string_view variant,
                           size_t fields) {
    // Example: length 1 for OpenChange's two fields gives "invalid length 1, expected struct
    // variant GitClientOperation::OpenChange with 2 elements"; with one field, "element" has no
    // "s".
    return fmt::format("invalid length {}, expected {} with {} element{}", length,
                       struct_variant(enumeration, variant), fields, fields == 1 ? "" : "s");
}

} // namespace git_client::variant_codec
