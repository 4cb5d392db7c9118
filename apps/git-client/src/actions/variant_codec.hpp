// The JSON form of the request enumerations, externally tagged: a variant without fields is the
// bare string of its name, one with fields an object with the single key of its name whose value
// holds the fields ({"OpenChange":{"area":"staged","path":"a.txt"}}). Decoding also takes the
// fields as an array in declaration order, and {"Name":null} for a variant without fields; other
// keys among the fields are ignored. Each enumeration describes itself as a schema: its
// alternatives in variant order, each with its name and its fields as member pointers.
#pragma once

#include "actions/json_reader.hpp"
#include "core/error.hpp"

#include <array>
#include <cstddef>
#include <expected>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace git_client::variant_codec {

// Pairs a JSON key with a pointer to member; T, the member's type, picks the read_field overload
// used to decode it.
template <typename Struct, typename T> struct Field {
    std::string_view name;
    T Struct::*member;
};

template <typename Struct, typename T>
constexpr Field<Struct, T> field(std::string_view name, T Struct::*member) {
    return {name, member};
}

// type is the variant alternative this entry describes; schema() checks it against the variant at
// the same position.
template <typename T, typename... Fields> struct Alternative {
    using type = T;
    std::string_view name;
    std::tuple<Fields...> fields;
};

template <typename T, typename... Fields>
constexpr Alternative<T, Fields...> alternative(std::string_view name, Fields... fields) {
    return {name, {fields...}};
}

template <typename Variant, typename... Alternatives> struct Schema {
    std::string_view name;
    std::tuple<Alternatives...> alternatives;
};

template <typename Variant, typename... Alternatives>
constexpr Schema<Variant, Alternatives...> schema(std::string_view name,
                                                  Alternatives... alternatives) {
    // Encoding and decoding pair an entry with a variant member by its position I, so the schema
    // must have one entry per member in the same order, which these two checks enforce.
    static_assert(sizeof...(Alternatives) == std::variant_size_v<Variant>);
    static_assert([]<size_t... I>(std::index_sequence<I...>) {
        return (
            std::is_same_v<typename Alternatives::type, std::variant_alternative_t<I, Variant>> &&
            ...);
    }(std::index_sequence_for<Alternatives...>{}));
    return {name, {alternatives...}};
}

// Why a value was refused, and the offset just past the place in the text that shows it.
struct Rejection {
    size_t offset = 0;
    std::string problem;
};
// A decoded value, or the refusal with its offset, which from_json converts into a line and
// column.
template <typename T> using Decoded = std::expected<T, Rejection>;

// Field values: a string (without U+0000), an unsigned integer or a boolean.
[[nodiscard]] Decoded<void> read_field(const JsonValue& value, std::string& out);
[[nodiscard]] Decoded<void> read_field(const JsonValue& value, std::size_t& out);
[[nodiscard]] Decoded<void> read_field(const JsonValue& value, bool& out);

// The texts of refusals that name the enumeration or the variant.
[[nodiscard]] std::string struct_variant(std::string_view enumeration, std::string_view variant);
// Example: "invalid type: null, expected a string".
[[nodiscard]] std::string invalid_type(const JsonValue& value, std::string_view expected);
[[nodiscard]] std::string invalid_length(size_t length, std::string_view enumeration,
                                         std::string_view variant, size_t fields);

namespace detail {

// Calls visit(field, position) for each field in declaration order.
template <typename Fields, typename Visit>
void for_each_field(const Fields& fields, Visit&& visit) {
    // The comma fold runs left to right, so position matches each field's index in the tuple and
    // in the seen array of the callers.
    std::apply(
        [&](const auto&... f) {
            size_t position = 0;
            (visit(f, position++), ...);
        },
        fields);
}

// Example: ShowChanges encodes as "ShowChanges", and OpenChange as
// {"OpenChange":{"area":...,"path":...}}; ordered_json keeps the keys in declaration order.
template <typename T, typename... Fields>
nlohmann::ordered_json encode_alternative(const Alternative<T, Fields...>& alternative,
                                          const T& value) {
    if constexpr (sizeof...(Fields) == 0) {
        return std::string(alternative.name);
    } else {
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        for_each_field(alternative.fields, [&](const auto& f, size_t) {
            fields[std::string(f.name)] = value.*f.member;
        });
        nlohmann::ordered_json tagged = nlohmann::ordered_json::object();
        tagged[std::string(alternative.name)] = std::move(fields);
        return tagged;
    }
}

// Each member is checked against every field name; a key that matches none is skipped. The first
// refusal (a wrong type or a repeated key) ends decoding. After that the first missing field in
// declaration order is reported at the object's end: {"path":"a"} for OpenChange gives "missing
// field `area`".
template <typename T, typename... Fields>
Decoded<T> decode_fields_of_object(const Alternative<T, Fields...>& alternative,
                                   const JsonValue& object) {
    T value{};
    std::array<bool, sizeof...(Fields)> seen{};
    for (const JsonValue& member : object.children) {
        Decoded<void> read;
        for_each_field(alternative.fields, [&](const auto& f, size_t position) {
            if (!read || member.key != f.name)
                return;
            // A repeat is refused at the second occurrence's key: {"path":"a","path":"b"} fails
            // just past the second "path".
            if (seen[position])
                read = std::unexpected(
                    Rejection{member.key_end, fmt::format("duplicate field `{}`", f.name)});
            else
                read = read_field(member, value.*f.member);
            seen[position] = true;
        });
        if (!read)
            return std::unexpected(std::move(read.error()));
    }
    std::string_view missing;
    for_each_field(alternative.fields, [&](const auto& f, size_t position) {
        if (missing.empty() && !seen[position])
            missing = f.name;
    });
    if (!missing.empty())
        return std::unexpected(Rejection{object.end, fmt::format("missing field `{}`", missing)});
    return value;
}

// Fields are read by position, first the types of the elements that are present and then the
// count. ["staged"] for OpenChange reads area, then fails with length 1 against 2 at the array's
// end. Extra elements are likewise refused after the first two are read.
template <typename T, typename... Fields>
Decoded<T> decode_fields_of_array(const Alternative<T, Fields...>& alternative,
                                  std::string_view enumeration, const JsonValue& array) {
    T value{};
    Decoded<void> read;
    for_each_field(alternative.fields, [&](const auto& f, size_t position) {
        if (read && position < array.children.size())
            read = read_field(array.children[position], value.*f.member);
    });
    if (!read)
        return std::unexpected(std::move(read.error()));
    if (array.children.size() != sizeof...(Fields))
        return std::unexpected(
            Rejection{array.end, invalid_length(array.children.size(), enumeration,
                                                alternative.name, sizeof...(Fields))});
    return value;
}

// `content` is the value under the variant's key; nothing for a bare string, which is `tag`.
template <typename T, typename... Fields>
Decoded<T> decode_alternative(const Alternative<T, Fields...>& alternative,
                              std::string_view enumeration, const JsonValue& tag,
                              const JsonValue* content) {
    if constexpr (sizeof...(Fields) == 0) {
        // A variant without fields accepts the bare string or {"Name":null}; {"ShowChanges":{}} is
        // refused with "invalid type: object, expected null".
        if (content == nullptr || content->kind == JsonValue::Kind::Null)
            return T{};
        return std::unexpected(Rejection{content->end, invalid_type(*content, "null")});
    } else {
        const std::string expected = struct_variant(enumeration, alternative.name);
        // A variant with fields given as a bare string, such as "OpenChange", is refused at the
        // string's end as "invalid type: string \"OpenChange\", expected struct variant
        // GitClientOperation::OpenChange".
        if (content == nullptr)
            return std::unexpected(Rejection{tag.end, invalid_type(tag, expected)});
        if (content->kind == JsonValue::Kind::Object)
            return decode_fields_of_object(alternative, *content);
        if (content->kind == JsonValue::Kind::Array)
            return decode_fields_of_array(alternative, enumeration, *content);
        return std::unexpected(Rejection{content->end, invalid_type(*content, expected)});
    }
}

// The variant at position I when it has that name; nothing otherwise.
template <size_t I, typename Variant, typename... Alternatives>
std::optional<Decoded<Variant>> decode_if_named(const Schema<Variant, Alternatives...>& schema,
                                                std::string_view name, const JsonValue& tag,
                                                const JsonValue* content) {
    const auto& alternative = std::get<I>(schema.alternatives);
    // nullopt only for a different name. A matching name with bad content gives an engaged
    // optional that holds the error, which ends the search in decode_value.
    if (alternative.name != name)
        return std::nullopt;
    auto value = decode_alternative(alternative, schema.name, tag, content);
    if (!value)
        return Decoded<Variant>(std::unexpected(std::move(value.error())));
    return Decoded<Variant>(Variant(std::in_place_index<I>, std::move(*value)));
}

template <typename Variant, typename... Alternatives>
std::string unknown_variant(const Schema<Variant, Alternatives...>& schema, std::string_view name) {
    // Every name in schema order, separated by ", ": "unknown variant `X`, expected one of
    // `ShowChanges`, `ShowHistory`, ...".
    std::string known;
    std::apply(
        [&](const auto&... a) {
            ((known += fmt::format("{}`{}`", known.empty() ? "" : ", ", a.name)), ...);
        },
        schema.alternatives);
    return fmt::format("unknown variant `{}`, expected one of {}", name, known);
}

template <typename Variant, typename... Alternatives>
Decoded<Variant> decode_value(const Schema<Variant, Alternatives...>& schema,
                              const JsonValue& root) {
    const JsonValue* content = nullptr;
    std::string_view name;
    // A bare string's unknown name is reported at the string's end, and an object's at the end of
    // its key.
    size_t name_end = root.end;
    if (root.kind == JsonValue::Kind::Object && root.children.size() == 1) {
        content = &root.children.front();
        name = content->key;
        name_end = content->key_end;
    } else if (root.kind == JsonValue::Kind::String) {
        name = root.text;
    } else {
        // Example: {} gives "invalid type: object with 0 keys, expected enum GitClientOperation".
        const std::string found = root.kind == JsonValue::Kind::Object
                                      ? fmt::format("object with {} keys", root.children.size())
                                      : describe(root);
        return std::unexpected(Rejection{
            root.end, fmt::format("invalid type: {}, expected enum {}", found, schema.name)});
    }
    std::optional<Decoded<Variant>> decoded;
    // The || fold stops at the first entry whose name matches; decoded stays empty when no name
    // matches.
    [&]<size_t... I>(std::index_sequence<I...>) {
        (void)((decoded = decode_if_named<I>(schema, name, root, content)) || ...);
    }
    (std::index_sequence_for<Alternatives...>{});
    if (!decoded)
        return std::unexpected(Rejection{name_end, unknown_variant(schema, name)});
    return std::move(*decoded);
}

} // namespace detail

// The JSON value of a request.
template <typename Variant, typename... Alternatives>
nlohmann::ordered_json to_json(const Schema<Variant, Alternatives...>& schema,
                               const Variant& value) {
    nlohmann::ordered_json json;
    // Only the entry at value.index() is encoded; the || fold stops once it is found.
    [&]<size_t... I>(std::index_sequence<I...>) {
        (void)((value.index() == I ? (json = detail::encode_alternative(
                                          std::get<I>(schema.alternatives), std::get<I>(value)),
                                      true)
                                   : false) ||
               ...);
    }
    (std::index_sequence_for<Alternatives...>{});
    return json;
}

// Parses a request; a failure is the reader's text with the position of the refused value.
template <typename Variant, typename... Alternatives>
Result<Variant> from_json(const Schema<Variant, Alternatives...>& schema, std::string_view text) {
    // A reader failure already names its line and column; a decoding failure's offset is converted
    // here against the same text.
    auto root = read_json(text);
    if (!root)
        return std::unexpected(std::move(root.error()));
    auto decoded = detail::decode_value(schema, *root);
    if (!decoded)
        return fail(error_at(text, decoded.error().offset, decoded.error().problem));
    return std::move(*decoded);
}

} // namespace git_client::variant_codec
