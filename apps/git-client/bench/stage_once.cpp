// Stages one file and reloads the snapshot, as a press on a row's stage button does, for
// run-benchmarks' comparison with `git add` followed by a snapshot load.
#include "core/git_handles.hpp"
#include "ops/working_tree_ops.hpp"
#include "repo/snapshot_loader.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: stage_once REPO FILE\n");
        return 2;
    }
    git_client::GitLibrary library;
    git_client::configure_libgit2_for_reads();
    if (const auto staged = git_client::stage_file(argv[1], argv[2]); !staged) {
        std::fprintf(stderr, "stage_once: %s\n", staged.error().full_text().c_str());
        return 1;
    }
    return git_client::load(argv[1]) ? 0 : 1;
}
