// The resource catalogue: the tree of resources and actions through which the action host lists
// and invokes what the client can do. It is built afresh from the current snapshot and view
// settings on every request, so labels and items always follow the state of that moment.
#pragma once

#include "orvo_actions/resource.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"
#include "repo/model.hpp"
#include "settings/view_settings.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace git_client {

// How many items the collections list: the limits of the published catalogue, or for the command
// palette every branch, tag and loaded commit, which it reaches by name however many there are.
// The palette's commits are titled with their short id first, so that typing an id finds one.
enum class CatalogueReach : uint8_t { Limited, Palette };

// The root resource "git_client.repo" with its actions and collections.
[[nodiscard]] orvo_actions::Resource
build_catalogue(const RepoSnapshot& snapshot, const ViewSettings& settings,
                CatalogueReach reach = CatalogueReach::Limited);
// The same with the view settings read from the persisted document, which is left untouched.
[[nodiscard]] orvo_actions::Resource
build_catalogue(const RepoSnapshot& snapshot, const orvo_ui::PersistedDocument& document,
                CatalogueReach reach = CatalogueReach::Limited);

// The lines chosen in the window's diff, as the actions that move them name them.
struct ChosenLines {
    ChangeArea area = ChangeArea::Unstaged;
    std::string path;
    std::string lines; // as the diff's gutter shows them: "-3, +4..6"
    size_t count = 0;
    bool discard_offered = false;
};

// Adds to the root the actions that stage or unstage, and discard, the chosen lines.
void offer_chosen_lines(orvo_actions::Resource& root, const ChosenLines& chosen);

// A name as it appears in identifiers: each UTF-8 byte as two lowercase hexadecimal digits
// ("main" becomes "6d61696e").
[[nodiscard]] std::string hex_identifier(std::string_view text);

} // namespace git_client
