#include "repo/load_problems.hpp"

#include "core/git_handles.hpp"

#include <optional>
#include <string_view>

namespace git_client {
namespace {

std::string last_error_text() {
    const git_error* error = git_error_last();
    return error && error->message ? error->message : "unknown error";
}

// git reads HEAD only as a branch under refs/ or as a commit, and refuses the repository
// otherwise; libgit2 takes a name elsewhere for a branch without commits and a missing commit
// for one it will not compare against, and would show every file as added or nothing at all.
std::optional<std::string> head_problem(git_repository* repo) {
    git_reference* raw = nullptr;
    const int code = git_repository_head(&raw, repo);
    const ReferencePtr head(raw);
    if (code == 0) {
        git_object* commit = nullptr;
        const int peeled = git_reference_peel(&commit, head.get(), GIT_OBJECT_COMMIT);
        const ObjectPtr commit_owner(commit);
        if (peeled != 0)
            return "cannot read HEAD: " + last_error_text();
        return std::nullopt;
    }
    if (code != GIT_EUNBORNBRANCH && code != GIT_ENOTFOUND)
        return "cannot read HEAD: " + last_error_text();
    git_reference* symbolic = nullptr;
    if (git_reference_lookup(&symbolic, repo, "HEAD") != 0)
        return "cannot read HEAD: " + last_error_text();
    const ReferencePtr symbolic_owner(symbolic);
    const char* target = git_reference_symbolic_target(symbolic);
    if (!target || !std::string_view(target).starts_with("refs/"))
        return std::string("cannot read HEAD: it names no branch");
    return std::nullopt;
}

} // namespace

std::vector<std::string> unreadable_parts(git_repository* repo) {
    std::vector<std::string> problems;
    if (auto problem = head_problem(repo))
        problems.push_back(std::move(*problem));
    if (!git_repository_is_bare(repo)) {
        // Read once here, the index stays with the repository for the comparisons after.
        git_index* index = nullptr;
        if (git_repository_index(&index, repo) != 0)
            problems.push_back("cannot read the index: " + last_error_text());
        const IndexPtr index_owner(index);
    }
    return problems;
}

} // namespace git_client
