#include "ops/working_tree_ops.hpp"

#include "ops/head_commit.hpp"
#include "ops/index_steps.hpp"
#include "ops/repository_scope.hpp"

#include <filesystem>
#include <string_view>
#include <vector>

namespace git_client {
namespace {

// The paths one change entry stands for: a rename is its new path and the path it came from.
std::vector<std::string> entry_paths(const std::string& path,
                                     const std::optional<std::string>& old_path) {
    std::vector<std::string> paths = {path};
    if (old_path && *old_path != path)
        paths.push_back(*old_path);
    return paths;
}

std::filesystem::path in_workdir(git_repository* repo, const std::string& path) {
    return std::filesystem::path(git_repository_workdir(repo)) / path;
}

// A directory of files where the index may hold a file; a nested repository is added as one entry
// instead.
bool is_plain_directory(git_repository* repo, const std::string& path) {
    if (!git_repository_workdir(repo))
        return false;
    std::error_code ignored;
    const std::filesystem::path directory = in_workdir(repo, path);
    return std::filesystem::is_directory(std::filesystem::symlink_status(directory, ignored)) &&
           !std::filesystem::exists(std::filesystem::symlink_status(directory / ".git", ignored));
}

// Skips every path but `directory`'s own: a pathspec would also take "a*" as a pattern.
int outside_directory(const char* path, const char*, void* directory) {
    const std::string_view inside = *static_cast<const std::string*>(directory);
    const std::string_view candidate = path;
    return candidate.starts_with(inside) && candidate.size() > inside.size() &&
                   candidate[inside.size()] == '/'
               ? 0
               : 1;
}

// Staged as `git add` stages a directory that stands where a file was tracked: the file's entry
// goes, the directory's files come in (ignored ones left out) and entries under it whose files are
// gone go too.
Status stage_directory(git_index* index, const std::string& path) {
    const std::string failure = "git add " + path;
    std::string directory = path;
    char* patterns[] = {directory.data()};
    const git_strarray pathspec = {patterns, 1};
    if (const int code = git_index_remove_bypath(index, path.c_str()); code < 0)
        return std::unexpected(libgit2_error(code, failure));
    if (const int code = git_index_add_all(index, &pathspec, GIT_INDEX_ADD_DEFAULT,
                                           outside_directory, &directory);
        code < 0)
        return std::unexpected(libgit2_error(code, failure));
    if (const int code = git_index_update_all(index, &pathspec, outside_directory, &directory);
        code < 0)
        return std::unexpected(libgit2_error(code, failure));
    return {};
}

Status stage_path(git_repository* repo, git_index* index, const std::string& path) {
    if (is_plain_directory(repo, path))
        return stage_directory(index, path);
    if (exists_in_workdir(repo, path))
        return add_to_index(index, path);
    if (const int code = git_index_remove_bypath(index, path.c_str()); code < 0)
        return std::unexpected(libgit2_error(code, "git add (deletion) " + path));
    return {};
}

// Gives the index HEAD's entry for `path`, or drops the path when HEAD has no file there. Done by
// hand rather than through a pathspec reset, which would take "a*" as a pattern and reset "ab"
// too.
Status reset_path_to_head(git_index* index, git_tree* head, const std::string& path) {
    if (const int code = git_index_remove_bypath(index, path.c_str()); code < 0)
        return std::unexpected(libgit2_error(code));
    git_tree_entry* raw_entry = nullptr;
    const int code = git_tree_entry_bypath(&raw_entry, head, path.c_str());
    if (code == GIT_ENOTFOUND)
        return {};
    if (code < 0)
        return std::unexpected(libgit2_error(code));
    const TreeEntryPtr entry(raw_entry);
    if (git_tree_entry_type(entry.get()) == GIT_OBJECT_TREE)
        return {};
    git_index_entry restored{};
    restored.mode = git_tree_entry_filemode(entry.get());
    git_oid_cpy(&restored.id, git_tree_entry_id(entry.get()));
    restored.path = path.c_str();
    if (const int add = git_index_add(index, &restored); add < 0)
        return std::unexpected(libgit2_error(add));
    return {};
}

} // namespace

Status stage_file(const std::string& repo_path, const std::string& path,
                  const std::optional<std::string>& old_path) {
    return with_repository_index_for_write(
        repo_path, [&](git_repository* repo, git_index* index) -> Status {
            for (const std::string& each : entry_paths(path, old_path))
                if (auto staged = stage_path(repo, index, each); !staged)
                    return staged;
            return write_index(index);
        });
}

Status unstage_file(const std::string& repo_path, const std::string& path,
                    const std::optional<std::string>& old_path) {
    return with_repository_for_index_write(repo_path, [&](git_repository* repo) -> Status {
        const auto tree = head_tree(repo);
        if (!tree)
            return std::unexpected(tree.error());
        const auto index = repository_index(repo);
        if (!index)
            return std::unexpected(index.error());
        for (const std::string& each : entry_paths(path, old_path)) {
            if (!*tree) {
                // Unborn branch: the path simply leaves the index, present or not.
                git_index_remove_bypath(index->get(), each.c_str());
                continue;
            }
            if (auto reset = reset_path_to_head(index->get(), tree->get(), each); !reset)
                return std::unexpected(
                    std::move(reset.error()).context("git reset HEAD -- " + each));
        }
        return write_index(index->get());
    });
}

Status stage_all(const std::string& repo_path) {
    return with_repository_index_for_write(
        repo_path, [&](git_repository*, git_index* index) -> Status {
            char everything[] = "*";
            char* patterns[] = {everything};
            const git_strarray pathspec = {patterns, 1};
            if (const int code =
                    git_index_add_all(index, &pathspec, GIT_INDEX_ADD_DEFAULT, nullptr, nullptr);
                code < 0)
                return std::unexpected(libgit2_error(code));
            // add_all skips files that are gone; update_all records their deletion.
            if (const int code = git_index_update_all(index, &pathspec, nullptr, nullptr); code < 0)
                return std::unexpected(libgit2_error(code));
            return write_index(index);
        });
}

Status unstage_all(const std::string& repo_path) {
    return with_repository_for_index_write(repo_path, [&](git_repository* repo) -> Status {
        const auto head = head_commit(repo);
        if (!head)
            return std::unexpected(head.error());
        if (*head) {
            const auto* target = reinterpret_cast<const git_object*>(head->get());
            const std::optional<timespec> before = index_file_time(repo);
            if (const int code = git_reset(repo, target, GIT_RESET_MIXED, nullptr); code < 0)
                return std::unexpected(libgit2_error(code, "git reset HEAD"));
            smudge_as_git_would(repo, before);
            return {};
        }
        const auto index = repository_index(repo);
        if (!index)
            return std::unexpected(index.error());
        if (const int code = git_index_clear(index->get()); code < 0)
            return std::unexpected(libgit2_error(code));
        return write_index(index->get());
    });
}

Status discard_file(const std::string& repo_path, const std::string& path) {
    return with_repository_for_index_write(repo_path, [&](git_repository* repo) -> Status {
        if (is_untracked(repo, path)) {
            if (!exists_in_workdir(repo, path))
                return {};
            std::error_code removal;
            std::filesystem::remove(in_workdir(repo, path), removal);
            if (removal)
                return std::unexpected(
                    Error(removal.message()).context("remove untracked " + path));
            return {};
        }
        // git would delete the directory with every file in it, tracked or not, to restore the
        // file.
        if (is_plain_directory(repo, path))
            return std::unexpected(Error("a directory stands where " + path +
                                         " was; restoring the file would delete it")
                                       .context("git restore " + path));
        git_checkout_options options = GIT_CHECKOUT_OPTIONS_INIT;
        // The path is a file name, not a pattern: "a*" must not restore "ab" as well.
        options.checkout_strategy = GIT_CHECKOUT_FORCE | GIT_CHECKOUT_DISABLE_PATHSPEC_MATCH;
        char* paths[] = {const_cast<char*>(path.c_str())};
        options.paths = {paths, 1};
        const std::optional<timespec> before = index_file_time(repo);
        if (const int code = git_checkout_index(repo, nullptr, &options); code < 0)
            return std::unexpected(libgit2_error(code, "git restore " + path));
        smudge_as_git_would(repo, before);
        return {};
    });
}

} // namespace git_client
