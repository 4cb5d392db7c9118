// The working tree's patches printed on two cores: the same texts as one print of the whole
// comparison by the library, with and without paths left out.
#include "core/git_handles.hpp"
#include "repo/workdir_printing.hpp"
#include "support/test_repo.hpp"

#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::TestRepo;

// The index-to-workdir diff ends with 703 deltas: 600 edited files (every even i below 1200), the
// three edited d1 look-alikes, and 100 untracked files under d29,new.
TEST(WorkdirPrinting, TwoCoresPrintWhatOnePrintsOfTheWhole) {
    const TestRepo repo("two-cores");
    for (int i = 0; i < 1200; ++i)
        repo.write("d" + std::to_string(i % 30) + "/f" + std::to_string(i) + ".txt",
                   "line\n" + std::to_string(i) + "\n");
    // ',', '-' and '.' all sort before '/', so these names fall among the d1 paths in byte order,
    // testing how printing on two cores handles names that share the "d1" prefix.
    repo.write("d1,x/a.txt", "comma\n");
    repo.write("d1-x/a.txt", "dash\n");
    repo.write("d1.x", "dot\n");
    repo.git({"add", "."});
    repo.git({"commit", "-q", "-m", "base"});
    for (int i = 0; i < 1200; i += 2)
        repo.write("d" + std::to_string(i % 30) + "/f" + std::to_string(i) + ".txt", "edited\n");
    for (const char* path : {"d1,x/a.txt", "d1-x/a.txt", "d1.x"})
        repo.write(path, "edited\n");
    for (int i = 0; i < 100; ++i)
        repo.write("d29,new/u" + std::to_string(i) + ".txt", "untracked\n");

    git_repository* raw = nullptr;
    ASSERT_EQ(git_repository_open(&raw, repo.path().c_str()), 0);
    const RepositoryPtr handle(raw);
    git_index* raw_index = nullptr;
    ASSERT_EQ(git_repository_index(&raw_index, handle.get()), 0);
    const IndexPtr index(raw_index);
    // These options are used for the diff here and are also handed to print_workdir_patches, so
    // both prints describe the same comparison.
    git_diff_options options;
    git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
    options.flags = GIT_DIFF_INCLUDE_TYPECHANGE | GIT_DIFF_INCLUDE_UNTRACKED |
                    GIT_DIFF_RECURSE_UNTRACKED_DIRS | GIT_DIFF_SHOW_UNTRACKED_CONTENT;
    git_diff* raw_diff = nullptr;
    ASSERT_EQ(git_diff_index_to_workdir(&raw_diff, handle.get(), index.get(), &options), 0);
    const DiffPtr diff(raw_diff);
    ASSERT_EQ(git_diff_num_deltas(diff.get()), 703u);

    // On each pass the whole diff is printed once, the left-out paths are erased from that result,
    // and the two-core print must return exactly the texts that remain.
    for (const LeftOut& left_out : {LeftOut{}, LeftOut{"d1.x", "d29,new/u7.txt"}}) {
        PatchTexts whole = print_patches(diff.get());
        for (const std::string& path : left_out)
            whole.erase(path);
        EXPECT_EQ(print_workdir_patches(handle.get(), index.get(), diff.get(), options, left_out),
                  whole);
    }
}

} // namespace
} // namespace git_client
