/*
 * Encodes and decodes the client's view-setting actions through one variant schema that names four
 * alternatives, each with a single field. The encoder tags its JSON with the type id, and the
 * overload that takes an encoded action checks that id before handing the text to the same schema.
 * Registration wraps the decoder in a closure that boxes a decoded action in std::any or turns its
 * failure into an invalid-arguments error. Labels are read from the raw JSON's variant name, so a
 * text whose fields do not decode still gets a label.
 */
#include "actions/view_action.hpp"

#include "actions/json_reader.hpp"
#include "actions/variant_codec.hpp"
#include "orvo_actions/humanize.hpp"

#include <any>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <utility>

namespace git_client {
namespace {

using variant_codec::alternative;
using variant_codec::field;

// The single table that both to_json and from_json use, so an alternative added here is encoded
// and decoded alike; the string beside each type is the variant name the JSON carries.
constexpr auto view_action_schema = variant_codec::schema<GitClientAction>(
    "GitClientAction",
    alternative<SetDiffLayout>("SetDiffLayout", field("layout", &SetDiffLayout::layout)),
    alternative<SetShowWhitespace>("SetShowWhitespace", field("on", &SetShowWhitespace::on)),
    alternative<SetSyntaxHighlight>("SetSyntaxHighlight", field("on", &SetSyntaxHighlight::on)),
    alternative<SetWrapLines>("SetWrapLines", field("on", &SetWrapLines::on)));

constexpr std::string_view fallback_label = "Update";

// The variant name of a view action's JSON: the single key of an object, or a bare string.
std::string variant_name(std::string_view json) {
    const auto value = read_json(json);
    if (!value)
        return {};
    // A bare string such as "SetWrapLines" is itself the name, and {"SetWrapLines":{"on":true}}
    // gives the same name through its only key; an object with two keys or an unreadable text
    // gives the empty string.
    if (value->kind == JsonValue::Kind::String)
        return value->text;
    if (value->kind == JsonValue::Kind::Object && value->children.size() == 1)
        return value->children.front().key;
    return {};
}

} // namespace

orvo_actions::EncodedAction encode_action(const GitClientAction& action) {
    // The indent of -1 writes the JSON on one line with no added spaces.
    return orvo_actions::EncodedAction{
        std::string(view_action_type_id),
        variant_codec::to_json(view_action_schema, action)
            .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)};
}

Result<GitClientAction> decode_action(std::string_view json) {
    return variant_codec::from_json(view_action_schema, json);
}

Result<GitClientAction> decode_action(const orvo_actions::EncodedAction& action) {
    // The type id is compared before any parsing, so JSON of another type never reaches the
    // schema, even one that shares a variant name.
    if (action.type_id != view_action_type_id)
        return fail(fmt::format("expected an action of type \"{}\", found \"{}\"",
                                view_action_type_id, action.type_id));
    return decode_action(action.json);
}

void register_view_actions(orvo_actions::ViewActionRegistry& registry) {
    registry.register_type(
        std::string(view_action_type_id),
        [](std::string_view json) -> std::expected<std::any, orvo_actions::ActionError> {
            // The decoded value is boxed as a GitClientAction, the type a consumer of the registry
            // must cast the std::any back to.
            auto action = decode_action(json);
            if (!action)
                return std::unexpected(orvo_actions::invalid_arguments(action.error().text()));
            return std::any(std::move(*action));
        });
}

orvo_actions::ActionProvider git_action_provider() {
    return {"dev.orvo.git-client", "Git"};
}

std::string view_action_label(std::string_view json) {
    const std::string label = orvo_actions::humanize_identifier(variant_name(json));
    // An empty humanized name, as when variant_name could read none, is replaced by "Update".
    return label.empty() ? std::string(fallback_label) : label;
}

orvo_actions::ActionContext view_action_context(std::string_view json) {
    return {view_action_label(json), git_action_provider()};
}

} // namespace git_client
