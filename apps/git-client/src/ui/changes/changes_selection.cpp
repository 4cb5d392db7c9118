#include "ui/changes/changes_selection.hpp"

#include "app/git_client_app.hpp"
#include "ui/frame/panes.hpp"

#include <algorithm>
#include <array>

namespace git_client::ui {
namespace {

constexpr std::array<ChangeArea, 3> sequence_order = {ChangeArea::Staged, ChangeArea::Unstaged,
                                                      ChangeArea::Untracked};

} // namespace

std::optional<ChangeSelection> stepped_selection(const RepoSnapshot& snapshot,
                                                 const ChangeSelection& current, int step) {
    size_t total = 0;
    size_t position = 0;
    for (const ChangeArea area : sequence_order) {
        if (current.area == area)
            position = total + current.index;
        total += snapshot.list(area).size();
    }
    if (total == 0)
        return std::nullopt;
    const auto wanted = static_cast<long long>(position) + step;
    size_t target =
        static_cast<size_t>(std::clamp<long long>(wanted, 0, static_cast<long long>(total) - 1));
    for (const ChangeArea area : sequence_order) {
        const size_t size = snapshot.list(area).size();
        if (target < size)
            return ChangeSelection{area, target};
        target -= size;
    }
    return std::nullopt;
}

void move_change_selection(GitClientApp& app, int step) {
    const auto next = stepped_selection(app.snapshot(), app.selected_change(), step);
    if (next)
        app.select_change(*next->area, next->index);
}

} // namespace git_client::ui
