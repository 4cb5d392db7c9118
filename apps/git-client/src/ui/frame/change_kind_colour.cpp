/*
 * Maps a change kind to its theme colour. Added and untracked share one colour, modified and
 * type-changed share another, renamed uses the info colour, and deleted, conflicted and any other
 * value get the deleted colour.
 */
#include "ui/frame/change_kind_colour.hpp"

#include "orvo_ui/widgets/theme.hpp"

namespace git_client::ui {

orvo_ui::Color change_kind_colour(const orvo_ui::Theme& theme, ChangeKind kind) {
    switch (kind) {
    case ChangeKind::Added:
    case ChangeKind::Untracked:
        return theme.added;
    case ChangeKind::Modified:
    case ChangeKind::TypeChanged:
        return theme.modified;
    case ChangeKind::Renamed:
        return theme.info;
    case ChangeKind::Deleted:
    case ChangeKind::Conflicted:
        break;
    }
    return theme.deleted;
}

} // namespace git_client::ui
