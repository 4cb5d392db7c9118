/*
 * Builds the text shown for a conflicted path: the working file as it lies on disk, with its
 * markers, is diffed against the index's "ours" blob with 3 lines of context. libgit2's file
 * header is then replaced with a single "diff --cc" line. read_regular_file and ours_blob feed
 * conflict_text, and any failure along the way gives nullopt rather than an error.
 */
#include "repo/conflict_text.hpp"

#include "core/git_handles.hpp"
#include "repo/diff_producer.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace git_client {
namespace {

std::optional<std::string> read_regular_file(const std::filesystem::path& file) {
    std::error_code error;
    // symlink_status does not follow links, so a symlink or anything else that is not a regular
    // file gives nullopt; on error the status type is not regular either.
    if (std::filesystem::symlink_status(file, error).type() != std::filesystem::file_type::regular)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

BlobPtr ours_blob(git_repository* repo, const std::string& path) {
    git_index* raw_index = nullptr;
    if (git_repository_index(&raw_index, repo) != 0)
        return nullptr;
    const IndexPtr index(raw_index);
    const git_index_entry* ancestor = nullptr;
    const git_index_entry* ours = nullptr;
    const git_index_entry* theirs = nullptr;
    // ours is null when the conflict has no "ours" side, for example a path only the merged branch
    // added.
    if (git_index_conflict_get(&ancestor, &ours, &theirs, index.get(), path.c_str()) != 0 || !ours)
        return nullptr;
    git_blob* blob = nullptr;
    if (git_blob_lookup(&blob, repo, &ours->id) != 0)
        return nullptr;
    return BlobPtr(blob);
}

} // namespace

std::optional<std::string> conflict_text(git_repository* repo, const std::string& path) {
    const char* workdir = git_repository_workdir(repo);
    if (!workdir)
        return std::nullopt;
    const std::optional<std::string> working =
        read_regular_file(std::filesystem::path(workdir) / path);
    if (!working)
        return std::nullopt;
    // A null blob, when no "ours" stage exists or the index cannot be read, makes the whole
    // working file show as added.
    const BlobPtr ours = ours_blob(repo, path);
    git_diff_options options;
    git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
    options.context_lines = 3;
    git_patch* raw = nullptr;
    if (git_patch_from_blob_and_buffer(&raw, ours.get(), path.c_str(), working->data(),
                                       working->size(), path.c_str(), &options) != 0 ||
        !raw)
        return std::nullopt;
    const PatchPtr patch(raw);
    const std::string text = patch_text(patch.get());
    // The hunks under git's header for a conflicted file: the library's names a blob pair that
    // is no change of the index.
    const size_t first_hunk = text.starts_with("@@") ? 0 : text.find("\n@@");
    if (first_hunk == std::string::npos)
        return std::nullopt;
    return "diff --cc " + path + "\n" + text.substr(first_hunk == 0 ? 0 : first_hunk + 1);
}

} // namespace git_client
