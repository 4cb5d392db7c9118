/*
 * Keeps decoders in a vector searched linearly by type identifier. Registration order is kept, and
 * a replaced decoder keeps its slot. decode looks up the entry and hands the decoder only the JSON
 * text.
 */
#include "orvo_actions/view_actions.hpp"

#include <algorithm>
#include <utility>

namespace orvo_actions {

void ViewActionRegistry::register_type(std::string type_id, ViewActionDecoder decoder) {
    // Replacing in place instead of appending keeps type identifiers unique, so find's first match
    // is the only one.
    for (Entry& entry : entries_)
        if (entry.type_id == type_id) {
            entry.decoder = std::move(decoder);
            return;
        }
    entries_.push_back({std::move(type_id), std::move(decoder)});
}

bool ViewActionRegistry::knows(std::string_view type_id) const {
    return find(type_id) != nullptr;
}

std::expected<std::any, ActionError> ViewActionRegistry::decode(const EncodedAction& action) const {
    const Entry* entry = find(action.type_id);
    if (entry == nullptr)
        return std::unexpected(
            ActionError{std::string(unknown_action_type_code),
                        "no view action type \"" + action.type_id + "\" is registered"});
    // Errors from the decoder itself pass through unchanged.
    return entry->decoder(action.json);
}

const ViewActionRegistry::Entry* ViewActionRegistry::find(std::string_view type_id) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [type_id](const Entry& e) { return e.type_id == type_id; });
    return found == entries_.end() ? nullptr : &*found;
}

} // namespace orvo_actions
