/*
 * Turns snapshot data into the Branches & Remotes screen's texts: the current branch's tracking
 * line, a tag's one-line note and a stash's reference.
 */
#include "ui/references/refs_texts.hpp"

#include "core/text.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace git_client::ui {

std::string tracking_line(const std::vector<BranchEntry>& branches) {
    const auto current = std::ranges::find_if(branches, &BranchEntry::is_head);
    if (current == branches.end())
        return "detached";
    return fmt::format("{}  ↑{} ↓{}", current->upstream.value_or("no upstream"), current->ahead,
                       current->behind);
}

std::string_view tag_note(std::string_view message) {
    // With no newline, find returns npos and substr keeps the whole message.
    const std::string_view first_line = trim(message.substr(0, message.find('\n')));
    // Every armour git signs with begins so: PGP, SSH and X.509 signatures alike.
    if (first_line.starts_with("-----BEGIN "))
        return {};
    return first_line;
}

std::string stash_reference(uint64_t index) {
    // Doubled braces are fmt's escape for literal braces.
    return fmt::format("stash@{{{}}}", index);
}

} // namespace git_client::ui
