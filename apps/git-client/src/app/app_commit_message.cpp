// The commit box's message, in two inputs, and the amend toggle.
#include "app/git_client_app.hpp"
#include "core/text.hpp"
#include "ops/commit_ops.hpp"

#include <algorithm>

namespace git_client {
namespace {

// The summary and the description of a message: its first line, then what follows the line that
// parts them (one line feed dropped from its end, which the box would show as an empty line).
std::pair<std::string, std::string> split_message(std::string_view message) {
    const size_t feed = message.find('\n');
    if (feed == std::string_view::npos)
        return {std::string(message), {}};
    std::string_view rest = message.substr(feed + 1);
    if (rest.starts_with('\n'))
        rest.remove_prefix(1);
    if (rest.ends_with('\n'))
        rest.remove_suffix(1);
    return {std::string(message.substr(0, feed)), std::string(rest)};
}

// HEAD's branch, when it has a commit.
const BranchEntry* head_branch(const RepoSnapshot& snapshot) {
    const auto found = std::ranges::find_if(
        snapshot.branches, [](const BranchEntry& b) { return b.is_head && !b.is_remote; });
    return found == snapshot.branches.end() ? nullptr : &*found;
}

bool labelled_head(const CommitSummary& commit) {
    return std::ranges::any_of(commit.refs,
                               [](const RefLabel& label) { return label.kind == RefKind::Head; });
}

} // namespace

void GitClientApp::set_commit_message(std::string_view text) {
    auto [summary, description] = split_message(text);
    commit_input_.set_text(summary);
    description_input_.set_text(description);
}

std::string GitClientApp::commit_message() const {
    std::string message = commit_input_.text();
    if (!trim(description_input_.text()).empty())
        message += "\n\n" + description_input_.text();
    return message;
}

bool GitClientApp::amend_offered() const {
    if (in_mode<NoRepository>())
        return false;
    if (in_mode<Demonstration>())
        return !snapshot_.history.empty();
    // A detached HEAD has no branch entry; its commit carries HEAD's label when it is loaded.
    return head_branch(snapshot_) || std::ranges::any_of(snapshot_.history, labelled_head);
}

bool GitClientApp::amend_rewrites_pushed() const {
    const BranchEntry* branch = head_branch(snapshot_);
    return branch && branch->upstream && branch->ahead == 0;
}

void GitClientApp::toggle_amend() {
    if (!amending_) {
        if (!amend_offered())
            return;
        std::optional<std::string> last;
        if (const std::string* path = open_repository_path(mode_)) {
            auto read = last_commit_message(*path);
            if (!read) {
                set_status_message(read.error().full_text());
                return;
            }
            last = std::move(*read);
        } else if (!snapshot_.history.empty()) {
            const CommitSummary& top = snapshot_.history.front();
            last = top.body.empty() ? top.summary : top.summary + "\n\n" + top.body;
        }
        if (!last)
            return;
        typed_before_amend_ = {commit_input_.text(), description_input_.text()};
        amending_ = true;
        set_commit_message(*last);
        return;
    }
    amending_ = false;
    commit_input_.set_text(typed_before_amend_.first);
    description_input_.set_text(typed_before_amend_.second);
}

void GitClientApp::commit_from_box() {
    if (amending_)
        amend_last_commit(commit_message());
    else
        commit_staged(commit_message());
}

} // namespace git_client
