// What every operation does first: open the repository (and, to write the index, refuse while it
// is locked and read it) and hand the open handles to the operation's own steps. A failure to
// open is the operation's failure, as it is. The handles are released when the operation returns.
#pragma once

#include "core/error.hpp"
#include "core/git_handles.hpp"
#include "ops/index_steps.hpp"
#include "ops/open_repository.hpp"
#include "ops/write_refusals.hpp"

#include <string>
#include <type_traits>
#include <utility>

namespace git_client {

// Answers `operation(repo)` for the repository at or above `repo_path`.
template <typename Operation>
std::invoke_result_t<Operation&, git_repository*> with_repository(const std::string& repo_path,
                                                                  Operation&& operation) {
    const auto repo = open_repository(repo_path);
    if (!repo)
        return std::unexpected(repo.error());
    return operation(repo->get());
}

// For an operation that writes the index (and maybe files): refused up front, before anything is
// written, while the index is locked.
template <typename Operation>
std::invoke_result_t<Operation&, git_repository*>
with_repository_for_index_write(const std::string& repo_path, Operation&& operation) {
    using Answer = std::invoke_result_t<Operation&, git_repository*>;
    return with_repository(repo_path, [&](git_repository* repo) -> Answer {
        if (auto refused = refuse_if_index_locked(repo); !refused)
            return std::unexpected(std::move(refused.error()));
        return operation(repo);
    });
}

// The same, answering `operation(repo, index)` with the repository's index read.
template <typename Operation>
std::invoke_result_t<Operation&, git_repository*, git_index*>
with_repository_index_for_write(const std::string& repo_path, Operation&& operation) {
    using Answer = std::invoke_result_t<Operation&, git_repository*, git_index*>;
    return with_repository_for_index_write(repo_path, [&](git_repository* repo) -> Answer {
        const auto index = repository_index(repo);
        if (!index)
            return std::unexpected(index.error());
        return operation(repo, index->get());
    });
}

} // namespace git_client
