/*
 * Binds GitClientOperation to its JSON form through one schema and wraps that JSON in encoded
 * actions. The schema lists every alternative in variant order with its wire name and fields, and
 * schema() checks at compile time that count and order match the variant, so an alternative added
 * without an entry does not compile. encode_operation and both decode_operation overloads go
 * through that schema, while operation_type sorts the alternatives into navigation and repository
 * operations.
 */
#include "actions/operation.hpp"

#include "actions/variant_codec.hpp"

#include <concepts>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace git_client {
namespace {

using variant_codec::alternative;
using variant_codec::field;

// The wire names are the struct names, and the field names are the JSON keys; renaming either
// changes the JSON both produced and accepted.
constexpr auto operation_schema = variant_codec::schema<GitClientOperation>(
    "GitClientOperation", alternative<ShowChanges>("ShowChanges"),
    alternative<ShowHistory>("ShowHistory"), alternative<ShowBranches>("ShowBranches"),
    alternative<OpenChange>("OpenChange", field("area", &OpenChange::area),
                            field("path", &OpenChange::path)),
    alternative<OpenCommit>("OpenCommit", field("id", &OpenCommit::id)),
    alternative<StageAll>("StageAll"), alternative<UnstageAll>("UnstageAll"),
    alternative<StageFile>("StageFile", field("path", &StageFile::path)),
    alternative<UnstageFile>("UnstageFile", field("path", &UnstageFile::path)),
    alternative<DiscardFile>("DiscardFile", field("path", &DiscardFile::path)),
    alternative<Commit>("Commit", field("message", &Commit::message)),
    alternative<CreateBranch>("CreateBranch", field("name", &CreateBranch::name)),
    alternative<CheckoutBranch>("CheckoutBranch", field("name", &CheckoutBranch::name)),
    alternative<DeleteBranch>("DeleteBranch", field("name", &DeleteBranch::name)),
    alternative<SaveStash>("SaveStash", field("message", &SaveStash::message)),
    alternative<ApplyStash>("ApplyStash", field("index", &ApplyStash::index)),
    alternative<Fetch>("Fetch", field("remote", &Fetch::remote)),
    alternative<Pull>("Pull", field("remote", &Pull::remote)),
    alternative<Push>("Push", field("remote", &Push::remote)),
    alternative<ShowReference>("ShowReference", field("kind", &ShowReference::kind),
                               field("name", &ShowReference::name)),
    alternative<StageLines>("StageLines", field("path", &StageLines::path),
                            field("lines", &StageLines::lines)),
    alternative<UnstageLines>("UnstageLines", field("path", &UnstageLines::path),
                              field("lines", &UnstageLines::lines)),
    alternative<DiscardLines>("DiscardLines", field("path", &DiscardLines::path),
                              field("lines", &DiscardLines::lines)),
    alternative<AmendCommit>("AmendCommit", field("message", &AmendCommit::message)));

// The library's message without its "[json.exception...] " prefix.
std::string_view without_prefix(std::string_view what) {
    // "[json.exception.type_error.316] message" becomes "message"; a text without "] " is returned
    // as it is.
    const size_t prefix_end = what.find("] ");
    return prefix_end == std::string_view::npos ? what : what.substr(prefix_end + 2);
}

} // namespace

orvo_actions::OperationType operation_type(const GitClientOperation& operation) {
    // The lambda's template parameter is the held alternative's type, so the test is settled per
    // alternative at compile time. An alternative missing from this list counts as a repository
    // operation.
    const bool navigation = std::visit(
        []<typename Operation>(const Operation&) {
            return std::same_as<Operation, ShowChanges> || std::same_as<Operation, ShowHistory> ||
                   std::same_as<Operation, ShowBranches> || std::same_as<Operation, OpenChange> ||
                   std::same_as<Operation, OpenCommit> || std::same_as<Operation, ShowReference>;
        },
        operation);
    return navigation ? orvo_actions::navigation_operation : orvo_actions::repository_operation;
}

std::expected<orvo_actions::EncodedAction, orvo_actions::ActionError>
encode_operation(const GitClientOperation& operation) {
    const nlohmann::ordered_json json = variant_codec::to_json(operation_schema, operation);
    // Building the JSON does not check its strings; dump, with the library's default strict
    // handler, throws type_error on invalid UTF-8, so only the dump sits in the try.
    try {
        return orvo_actions::EncodedAction{std::string(operation_type_id), json.dump()};
    } catch (const nlohmann::json::type_error& error) {
        return std::unexpected(
            orvo_actions::ActionError{std::string(orvo_actions::serialization_failed_code),
                                      std::string(without_prefix(error.what()))});
    }
}

Result<GitClientOperation> decode_operation(std::string_view json) {
    return variant_codec::from_json(operation_schema, json);
}

Result<GitClientOperation> decode_operation(const orvo_actions::EncodedAction& action) {
    // The type is checked before any parsing, and the refusal quotes both ids.
    if (action.type_id != operation_type_id)
        return fail(fmt::format("expected an action of type \"{}\", found \"{}\"",
                                operation_type_id, action.type_id));
    return decode_operation(action.json);
}

} // namespace git_client
