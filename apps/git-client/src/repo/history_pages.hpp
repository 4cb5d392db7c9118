// The history beyond the loaded window: the commits that follow it in the same order.
#pragma once

#include "core/error.hpp"
#include "core/git_handles.hpp"
#include "repo/model.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace git_client {

struct HistoryPage {
    // The commits after the loaded ones, in the load's order, summarised and labelled as the
    // load summarises and labels them.
    std::vector<CommitSummary> commits;
    // No commit follows these.
    bool end = false;
};

// Pages of one repository read one after another. The walk goes on where the last page left it
// while the references it starts from stay where they were, so that a page costs about what its
// own commits cost rather than a walk through every loaded one. `repo` must outlive the reader.
class HistoryPageReader {
  public:
    explicit HistoryPageReader(git_repository* repo);
    HistoryPageReader(const HistoryPageReader&) = delete;
    HistoryPageReader& operator=(const HistoryPageReader&) = delete;
    ~HistoryPageReader();

    // As read_history_after.
    [[nodiscard]] Result<HistoryPage> read_after(std::span<const std::string> loaded, size_t count,
                                                 int64_t now_utc_seconds);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The `count` commits that follow `loaded` (the full ids the window shows, in its order) in the
// order a load walks (`git log --date-order HEAD --branches --remotes`). Fails when the history
// on disk no longer begins with `loaded`: the references moved since the window was loaded.
[[nodiscard]] Result<HistoryPage> read_history_after(git_repository* repo,
                                                     std::span<const std::string> loaded,
                                                     size_t count, int64_t now_utc_seconds);

} // namespace git_client
