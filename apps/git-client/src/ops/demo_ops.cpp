/*
 * Changes an in-memory RepoSnapshot the way staging, unstaging, committing and amending would
 * change a repository, with no repository behind it. Entries move between the staged, unstaged and
 * untracked lists through append_moved. New commits are put at the front of history, which is
 * capped at history_window, and the HEAD and current-branch labels move to the newest commit.
 */
#include "ops/demo_ops.hpp"

#include "core/text.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace git_client {
namespace {

ChangeArea destination_of(ChangeArea from) {
    // Staged entries go back to unstaged; unstaged and untracked entries both go to staged.
    return from == ChangeArea::Staged ? ChangeArea::Unstaged : ChangeArea::Staged;
}

// Appends `entry`, taken from `from`, to the list it moves to.
void append_moved(RepoSnapshot& snapshot, ChangeEntry entry, ChangeArea from) {
    // An untracked file becomes an added one once it is staged.
    if (from == ChangeArea::Untracked)
        entry.kind = ChangeKind::Added;
    entry.area = destination_of(from);
    snapshot.list(entry.area).push_back(std::move(entry));
}

void move_every_entry(RepoSnapshot& snapshot, ChangeArea from) {
    // The moved-from list is cleared because its state after the move is unspecified. `from` is
    // never the destination, so the appends land in another list.
    std::vector<ChangeEntry> moving = std::move(snapshot.list(from));
    snapshot.list(from).clear();
    for (ChangeEntry& entry : moving)
        append_moved(snapshot, std::move(entry), from);
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The summary a loaded commit shows: the first paragraph, each run of white space that breaks a
// line folded into one space.
std::string message_summary(std::string_view message) {
    // Leading white space is skipped. A run of white space inside a line is kept as it is, unless
    // it holds a line feed. For "Fix bug\n  in parser\n\nMore", the run "\n  " becomes one space
    // and the blank line ends the scan, giving "Fix bug in parser". A trailing run is dropped,
    // since a run is written only before the next non-space character.
    std::string summary;
    size_t at = 0;
    while (at < message.size() && is_space(message[at]))
        ++at;
    size_t space_start = std::string_view::npos;
    for (; at < message.size(); ++at) {
        const char c = message[at];
        // A line feed that ends the message, or that is followed by another line feed, ends the
        // first paragraph.
        if (c == '\n' && (at + 1 == message.size() || message[at + 1] == '\n'))
            break;
        if (is_space(c)) {
            if (space_start == std::string_view::npos)
                space_start = at;
            continue;
        }
        if (space_start != std::string_view::npos) {
            const std::string_view run = message.substr(space_start, at - space_start);
            summary += run.find('\n') == std::string_view::npos ? run : std::string_view(" ");
            space_start = std::string_view::npos;
        }
        summary += c;
    }
    return summary;
}

std::string message_body(std::string_view message) {
    const size_t line_feed = message.find('\n');
    // Everything after the first line feed, passed through trim; a one-line message has no body.
    return line_feed == std::string_view::npos ? std::string()
                                               : std::string(trim(message.substr(line_feed + 1)));
}

// The labels the new top entry takes over from the previous one: HEAD always, and the current
// branch's label when the previous top carried it.
std::vector<RefLabel> take_head_labels(RepoSnapshot& snapshot) {
    std::vector<RefLabel> taken = {{"HEAD", RefKind::Head}};
    if (snapshot.history.empty())
        return taken;
    const RefLabel branch = {snapshot.head, RefKind::Local};
    // `previous` is still the newest commit here, before the new one is inserted, and it loses the
    // labels that move.
    auto& previous = snapshot.history.front().refs;
    if (std::ranges::find(previous, branch) != previous.end())
        taken.push_back(branch);
    std::erase_if(previous, [&](const RefLabel& label) {
        return label.kind == RefKind::Head || label == branch;
    });
    return taken;
}

} // namespace

void demo_toggle_file(RepoSnapshot& snapshot, ChangeArea area, size_t position) {
    auto& list = snapshot.list(area);
    // An out-of-range position does nothing; the moved entry lands at the end of its new list.
    if (position >= list.size())
        return;
    ChangeEntry entry = std::move(list[position]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
    append_moved(snapshot, std::move(entry), area);
}

void demo_stage_all(RepoSnapshot& snapshot) {
    move_every_entry(snapshot, ChangeArea::Unstaged);
    move_every_entry(snapshot, ChangeArea::Untracked);
}

void demo_unstage_all(RepoSnapshot& snapshot) {
    move_every_entry(snapshot, ChangeArea::Staged);
}

std::string demo_commit(RepoSnapshot& snapshot, const std::string& message, int64_t now) {
    CommitSummary commit;
    // Seven zero-padded lowercase hex digits, derived from the history's size before the insert.
    commit.id = fmt::format("{:07x}", 503 * snapshot.history.size() + 2576);
    commit.summary = message_summary(message);
    commit.body = message_body(message);
    commit.author_name = snapshot.user_name;
    commit.author_email = snapshot.user_email;
    commit.relative_time = "just now";
    if (!snapshot.history.empty())
        commit.parents = {snapshot.history.front().id};
    commit.refs = take_head_labels(snapshot);
    // Every staged entry becomes one of the commit's files, and the staged list is left empty.
    commit.files = std::move(snapshot.staged);
    snapshot.staged.clear();
    commit.time = now;
    snapshot.history.insert(snapshot.history.begin(), std::move(commit));
    // Only the newest history_window commits are kept; the oldest is dropped.
    if (snapshot.history.size() > history_window)
        snapshot.history.pop_back();
    return snapshot.history.front().id;
}

void demo_amend(RepoSnapshot& snapshot, const std::string& message) {
    // With no commit in the history, amending does nothing and the staged entries stay.
    if (snapshot.history.empty())
        return;
    CommitSummary& top = snapshot.history.front();
    top.summary = message_summary(message);
    top.body = message_body(message);
    // A staged entry joins the top commit's files unless a file of that path is already listed,
    // and then it is dropped; either way the staged list ends empty.
    for (ChangeEntry& entry : snapshot.staged)
        if (std::ranges::find(top.files, entry.path, &ChangeEntry::path) == top.files.end())
            top.files.push_back(std::move(entry));
    snapshot.staged.clear();
}

std::optional<ChangeArea> first_non_empty_area(const RepoSnapshot& snapshot) {
    // The lists are checked in this order, so staged wins when several have entries; the answer is
    // empty when all the lists are empty.
    for (ChangeArea area : {ChangeArea::Staged, ChangeArea::Unstaged, ChangeArea::Untracked})
        if (!snapshot.list(area).empty())
            return area;
    return std::nullopt;
}

} // namespace git_client
