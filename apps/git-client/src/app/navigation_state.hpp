// Where the user is in the window: the screen shown, the region with keyboard focus and the
// change whose diff is shown. Pure layout code reads these without the application object.
#pragma once

#include "repo/model.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace git_client {

enum class Screen : uint8_t { Changes = 0, History = 1, Branches = 2 };

// Which text input has keyboard focus; the values are the inputs' focus indices.
enum class FocusedInput : uint8_t {
    CommitMessage = 0,
    BranchName = 1,
    RepositoryPath = 2,
    HistoryFilter = 3,
    CommitDescription = 4,
    None = 255
};

// The cards of Branches & Remotes, in the order of their scroll offsets.
enum class RefsCard : uint8_t { Branches = 0, Tags = 1, Stashes = 2, Remotes = 3 };

// A row of the Branches or Tags card that a request asked to see: drawn marked while its card
// has the focus, and scrolled into view by the next frame that lays the card out.
struct CardMark {
    RefsCard card = RefsCard::Branches;
    std::string name;
    bool remote = false; // a remote-tracking branch, which a local one may share its name with
    bool reveal = true;  // still to be scrolled into view

    bool operator==(const CardMark&) const = default;
};

// The parts of a screen that take the keys, in one focus: Tab and Shift+Tab move through those
// shown, a press focuses the one under it. The staged, unstaged and untracked changes are one
// region, since the arrow keys already run through their sections as one list.
enum class FocusRegion : uint8_t {
    None,
    ChangeLists,
    Diff,
    CommitBox,
    HistoryFilter,
    CommitList,
    CommitDetail,
    BranchBox,
    BranchesCard,
    TagsCard,
    StashesCard,
    RemotesCard,
    RepositoryPath,
    CommitDescription,
};

[[nodiscard]] constexpr FocusRegion region_of(FocusedInput input) {
    switch (input) {
    case FocusedInput::CommitMessage:
        return FocusRegion::CommitBox;
    case FocusedInput::BranchName:
        return FocusRegion::BranchBox;
    case FocusedInput::RepositoryPath:
        return FocusRegion::RepositoryPath;
    case FocusedInput::HistoryFilter:
        return FocusRegion::HistoryFilter;
    case FocusedInput::CommitDescription:
        return FocusRegion::CommitDescription;
    case FocusedInput::None:
        break;
    }
    return FocusRegion::None;
}

// The text input a region is; None for the lists and views.
[[nodiscard]] constexpr FocusedInput input_of(FocusRegion region) {
    switch (region) {
    case FocusRegion::CommitBox:
        return FocusedInput::CommitMessage;
    case FocusRegion::BranchBox:
        return FocusedInput::BranchName;
    case FocusRegion::RepositoryPath:
        return FocusedInput::RepositoryPath;
    case FocusRegion::HistoryFilter:
        return FocusedInput::HistoryFilter;
    case FocusRegion::CommitDescription:
        return FocusedInput::CommitDescription;
    default:
        return FocusedInput::None;
    }
}

[[nodiscard]] constexpr FocusRegion region_of(RefsCard card) {
    return static_cast<FocusRegion>(static_cast<uint8_t>(FocusRegion::BranchesCard) +
                                    static_cast<uint8_t>(card));
}

[[nodiscard]] constexpr std::optional<RefsCard> card_of(FocusRegion region) {
    if (region < FocusRegion::BranchesCard || region > FocusRegion::RemotesCard)
        return std::nullopt;
    return static_cast<RefsCard>(static_cast<uint8_t>(region) -
                                 static_cast<uint8_t>(FocusRegion::BranchesCard));
}

// The change whose diff is shown: an area (none when nothing is selected) and a position in that
// area's list of the snapshot.
struct ChangeSelection {
    std::optional<ChangeArea> area;
    size_t index = 0;

    bool operator==(const ChangeSelection&) const = default;
};

// Lines chosen in the selected change's diff, from the line a press (or Shift+arrow) began on to
// the line it reached, as indices of the diff's lines. In the split layout the rows of the two
// lines and every row between them are chosen, both sides.
struct LineSelection {
    size_t anchor = 0;
    size_t active = 0;

    bool operator==(const LineSelection&) const = default;
};

} // namespace git_client
