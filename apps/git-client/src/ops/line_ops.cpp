#include "ops/line_ops.hpp"

#include "ops/change_moves.hpp"

#include <fmt/format.h>
#include <map>

namespace git_client {
namespace {

// A line of both files or of one of them: not a hunk header nor a "no newline" marker.
bool is_patch_line(const DiffLine& line) {
    return line.kind == DiffLineKind::Added || line.kind == DiffLineKind::Deleted ||
           (line.kind == DiffLineKind::Context && (line.old_no || line.new_no));
}

bool is_change(const DiffLine& line) {
    return line.kind == DiffLineKind::Added || line.kind == DiffLineKind::Deleted;
}

// Per hunk index, which of its patch lines (headers and markers not counted) are chosen.
using ChosenLines = std::map<size_t, std::vector<bool>>;

Result<ChosenLines> chosen_lines(const LinesTarget& target) {
    if (target.hunks.empty())
        return fail(fmt::format("no changed line of {} is selected", target.path));
    ChosenLines chosen;
    for (const SelectedLines& selected : target.hunks) {
        const ShownHunk& hunk = selected.hunk;
        if (!chosen.empty() && hunk.index <= chosen.rbegin()->first)
            return fail(fmt::format("hunk {} of {} is out of order", hunk.index, target.path));
        if (selected.lines.empty())
            return fail(
                fmt::format("no line of hunk {} of {} is selected", hunk.index, target.path));
        // The patch line each shown position stands for.
        std::vector<size_t> patch_line(hunk.lines.size(), 0);
        size_t count = 0;
        for (size_t at = 1; at < hunk.lines.size(); ++at)
            if (is_patch_line(hunk.lines[at]))
                patch_line[at] = count++;
        std::vector<bool>& marks = chosen[hunk.index];
        marks.assign(count, false);
        for (const size_t at : selected.lines) {
            if (at >= hunk.lines.size() || !is_change(hunk.lines[at]))
                return fail(fmt::format("line {} of hunk {} of {} is no added or deleted line", at,
                                        hunk.index, target.path));
            marks[patch_line[at]] = true;
        }
    }
    return chosen;
}

std::string hunk_list(const ChosenLines& chosen) {
    std::string list;
    for (const auto& [index, marks] : chosen)
        list += (list.empty() ? "" : ", ") + std::to_string(index);
    return fmt::format("lines of {} {}", chosen.size() == 1 ? "hunk" : "hunks", list);
}

Status move_lines(const std::string& repo_path, const LinesTarget& target, ChangeMove move) {
    auto chosen = chosen_lines(target);
    if (!chosen)
        return std::unexpected(chosen.error());
    std::vector<ShownHunk> shown;
    for (const SelectedLines& selected : target.hunks)
        shown.push_back(selected.hunk);
    const ChangeRequest request{
        .path = target.path,
        .old_path = target.old_path,
        .shown = std::move(shown),
        // Staging takes the chosen lines alone onto the index; unstaging or discarding takes
        // every other change onto the older side, other hunks whole, so that the chosen lines
        // are what leaves it.
        .take =
            [chosen = *chosen, stage = move == ChangeMove::Stage](size_t hunk, size_t line) {
                const auto found = chosen.find(hunk);
                const bool is_chosen =
                    found != chosen.end() && line < found->second.size() && found->second[line];
                return is_chosen == stage;
            },
        .stage_new_file_whole = false,
        .what = hunk_list(*chosen),
    };
    return move_changes(repo_path, request, move);
}

} // namespace

Status apply_lines(const std::string& repo_path, const LinesTarget& target, bool unstage) {
    return move_lines(repo_path, target, unstage ? ChangeMove::Unstage : ChangeMove::Stage);
}

Status discard_lines(const std::string& repo_path, const LinesTarget& target) {
    return move_lines(repo_path, target, ChangeMove::Discard);
}

} // namespace git_client
