// Stages chosen lines of one file and reloads the snapshot, as a press on selected lines does,
// for run-benchmarks' comparison with `git apply --cached` of the edited patch followed by a
// snapshot load. The lines are named as a script names them ("+3, -7..9") in the file's unstaged
// diff, made as the window makes it.
#include "core/git_handles.hpp"
#include "ops/line_ops.hpp"
#include "ops/line_selection.hpp"
#include "ops/open_repository.hpp"
#include "repo/diff_parser.hpp"
#include "repo/diff_producer.hpp"
#include "repo/shown_diff.hpp"
#include "repo/snapshot_loader.hpp"

#include <cstdio>
#include <string>

namespace {

// The file's unstaged diff as the window shows it.
std::optional<git_client::FileDiff> unstaged_diff(const std::string& repo_path,
                                                  const std::string& file) {
    const auto repo = git_client::open_repository(repo_path);
    if (!repo)
        return std::nullopt;
    char* paths[] = {const_cast<char*>(file.c_str())};
    git_diff_options options = git_client::shown_workdir_options();
    options.pathspec = {paths, 1};
    options.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
    git_diff* raw = nullptr;
    if (git_diff_index_to_workdir(&raw, repo->get(), nullptr, &options) != 0)
        return std::nullopt;
    const git_client::DiffPtr diff(raw);
    if (git_diff_num_deltas(diff.get()) != 1)
        return std::nullopt;
    git_patch* raw_patch = nullptr;
    if (git_patch_from_diff(&raw_patch, diff.get(), 0) != 0)
        return std::nullopt;
    const git_client::PatchPtr patch(raw_patch);
    return git_client::file_diff(file, git_client::patch_text(patch.get()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: stage_lines_once REPO FILE LINES\n");
        return 2;
    }
    git_client::GitLibrary library;
    git_client::configure_libgit2_for_reads();
    const auto diff = unstaged_diff(argv[1], argv[2]);
    if (!diff) {
        std::fprintf(stderr, "stage_lines_once: no unstaged diff of %s\n", argv[2]);
        return 1;
    }
    const auto lines = git_client::parse_line_numbers(*diff, argv[3]);
    auto target = lines
                      ? git_client::lines_target(*diff, *lines)
                      : git_client::Result<git_client::LinesTarget>(std::unexpected(lines.error()));
    if (!target) {
        std::fprintf(stderr, "stage_lines_once: %s\n", target.error().full_text().c_str());
        return 1;
    }
    if (const auto staged = git_client::apply_lines(argv[1], *target, false); !staged) {
        std::fprintf(stderr, "stage_lines_once: %s\n", staged.error().full_text().c_str());
        return 1;
    }
    return git_client::load(argv[1]) ? 0 : 1;
}
