#include "repo/workdir_printing.hpp"

#include "core/git_handles.hpp"
#include "repo/plain_patch.hpp"

#include <cstring>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace git_client {
namespace {

// Below this many deltas a second handle costs more than it saves.
constexpr size_t min_deltas_to_share = 512;

PatchTexts print_with_plain_printer(git_repository* repo, git_index* index, git_diff* diff,
                                    const git_diff_options& options, const LeftOut& left_out) {
    std::optional<PlainPatchPrinter> plain = PlainPatchPrinter::of(repo, index, options);
    return print_patches(diff, &left_out, plain ? &*plain : nullptr);
}

bool same_path(const char* a, const char* b) {
    return a && b ? std::strcmp(a, b) == 0 : a == b;
}

// The two deltas describe the same change of the same file, as the printer reads them.
bool same_delta(const git_diff_delta& a, const git_diff_delta& b) {
    return a.status == b.status && same_path(a.old_file.path, b.old_file.path) &&
           same_path(a.new_file.path, b.new_file.path) && a.old_file.mode == b.old_file.mode &&
           a.new_file.mode == b.new_file.mode && git_oid_equal(&a.old_file.id, &b.old_file.id) &&
           a.new_file.size == b.new_file.size;
}

// The second half compared again through its own handle and index (libgit2 handles are not
// shared between threads) and printed; nothing unless the comparison yields exactly `expected`,
// in the same order.
std::optional<PatchTexts> print_elsewhere(const std::string& git_dir, const std::string& workdir,
                                          git_diff_options options,
                                          const std::vector<const git_diff_delta*>& expected,
                                          const LeftOut& left_out) {
    git_repository* raw_repo = nullptr;
    if (git_repository_open(&raw_repo, git_dir.c_str()) != 0)
        return std::nullopt;
    const RepositoryPtr repo(raw_repo);
    const char* seen = git_repository_workdir(raw_repo);
    git_index* raw_index = nullptr;
    if (!seen || workdir != seen || git_repository_index(&raw_index, raw_repo) != 0)
        return std::nullopt;
    const IndexPtr index(raw_index);
    std::vector<const char*> paths;
    paths.reserve(expected.size());
    for (const git_diff_delta* delta : expected)
        paths.push_back(delta->new_file.path);
    options.pathspec = {const_cast<char**>(paths.data()), paths.size()};
    options.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
    git_diff* raw_diff = nullptr;
    if (git_diff_index_to_workdir(&raw_diff, raw_repo, index.get(), &options) != 0)
        return std::nullopt;
    const DiffPtr diff(raw_diff);
    if (git_diff_num_deltas(diff.get()) != expected.size())
        return std::nullopt;
    for (size_t i = 0; i < expected.size(); ++i)
        if (!same_delta(*git_diff_get_delta(diff.get(), i), *expected[i]))
            return std::nullopt;
    options.pathspec = {nullptr, 0};
    return print_with_plain_printer(raw_repo, index.get(), diff.get(), options, left_out);
}

} // namespace

PatchTexts print_workdir_patches(git_repository* repo, git_index* index, git_diff* workdir,
                                 const git_diff_options& options, const LeftOut& left_out) {
    const size_t count = git_diff_num_deltas(workdir);
    const char* workdir_path = git_repository_workdir(repo);
    if (count < min_deltas_to_share || !workdir_path)
        return print_with_plain_printer(repo, index, workdir, options, left_out);

    std::vector<const git_diff_delta*> second;
    LeftOut first_left_out = left_out;
    for (size_t i = count / 2; i < count; ++i) {
        const git_diff_delta* delta = git_diff_get_delta(workdir, i);
        if (!delta->new_file.path)
            return print_with_plain_printer(repo, index, workdir, options, left_out);
        second.push_back(delta);
        first_left_out.emplace(delta->new_file.path);
    }
    auto elsewhere =
        std::async(std::launch::async, print_elsewhere, std::string(git_repository_path(repo)),
                   std::string(workdir_path), options, std::cref(second), std::cref(left_out));
    PatchTexts texts = print_with_plain_printer(repo, index, workdir, options, first_left_out);
    if (std::optional<PatchTexts> printed = elsewhere.get()) {
        texts.merge(*printed);
        return texts;
    }
    // The second half as this handle sees it: every path but the first half's.
    LeftOut second_left_out = left_out;
    for (size_t i = 0; i < count / 2; ++i)
        if (const char* path = git_diff_get_delta(workdir, i)->new_file.path)
            second_left_out.emplace(path);
    texts.merge(print_with_plain_printer(repo, index, workdir, options, second_left_out));
    return texts;
}

} // namespace git_client
