// Working-tree patches printed without the library's attribute lookups: the same text as the
// library's, taken only where nothing could make them differ.
#include "core/git_handles.hpp"
#include "repo/diff_producer.hpp"
#include "repo/plain_patch.hpp"
#include "support/test_repo.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace git_client {
namespace {

using testing::TestRepo;

// Untracked files are diffed with their content and type changes are reported. The diff and the
// printer get the same options so they describe the same deltas.
git_diff_options workdir_options() {
    git_diff_options options;
    git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
    options.flags = GIT_DIFF_INCLUDE_TYPECHANGE | GIT_DIFF_INCLUDE_UNTRACKED |
                    GIT_DIFF_RECURSE_UNTRACKED_DIRS | GIT_DIFF_SHOW_UNTRACKED_CONTENT;
    return options;
}

RepositoryPtr open(const TestRepo& repo) {
    git_repository* raw = nullptr;
    EXPECT_EQ(git_repository_open(&raw, repo.path().c_str()), 0);
    return RepositoryPtr(raw);
}

// The repository's own index, which the printer is given to look up what the working tree is
// compared against.
IndexPtr index_of(const RepositoryPtr& repo) {
    git_index* raw = nullptr;
    EXPECT_EQ(git_repository_index(&raw, repo.get()), 0);
    return IndexPtr(raw);
}

// Whether a printer is made for the repository as it is now.
bool printable(const TestRepo& repo) {
    // `of` gives no printer when the repository's setup could make its text differ from the
    // library's.
    const RepositoryPtr handle = open(repo);
    const IndexPtr index = index_of(handle);
    return PlainPatchPrinter::of(handle.get(), index.get(), workdir_options()).has_value();
}

DiffPtr workdir_diff(git_repository* repo) {
    const git_diff_options options = workdir_options();
    git_diff* raw = nullptr;
    // A null index makes libgit2 compare the repository's own index with the working directory.
    EXPECT_EQ(git_diff_index_to_workdir(&raw, repo, nullptr, &options), 0);
    return DiffPtr(raw);
}

// Adds only the owner's execute bit, which is enough for a mode change to appear in the diff.
void make_executable(const TestRepo& repo, const std::string& relative) {
    std::filesystem::permissions(repo.path() / relative, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
}

TEST(PlainPatch, PrintsWhatTheLibraryPrintsAndLeavesItTheRest) {
    const TestRepo repo("plain");
    std::string lines;
    for (int i = 1; i <= 40; ++i)
        lines += "line " + std::to_string(i) + "\n";
    repo.write("src/a.txt", lines);
    repo.write("src/no-eol.txt", "one\ntwo");
    repo.write("run.sh", "#!/bin/sh\necho run\n");
    make_executable(repo, "run.sh");
    repo.write("mode.txt", "same\n");
    // `-diff` makes `attr/x.txt` diff as binary, which the final check on "Binary files" confirms.
    repo.write("attr/.gitattributes", "*.txt -diff\n");
    repo.write("attr/x.txt", "x\n");
    repo.write("gone/.gitattributes", "*.txt -diff\n");
    repo.write("gone/y.txt", "y\n");
    repo.write("deleted.txt", "deleted\n");
    // Attributes that change nothing of the comparison, line endings that convert nothing, and
    // those that do change it: a diff driver, line endings on content with carriage returns.
    repo.write("ws/.gitattributes", "* whitespace=trail\n*.sh text eol=lf\n*.c diff=cpp\n");
    repo.write("ws/a.txt", "a\n");
    repo.write("ws/s.sh", "echo\n");
    repo.write("ws/crlf.sh", "echo\r\n");
    repo.write("ws/f.c", "int f()\n{\n  return 0;\n}\n");
    repo.git({"add", "."});
    repo.git({"commit", "-q", "-m", "base"});

    std::string edited = lines;
    edited.replace(edited.find("line 3\n"), 7, "line three\n");
    edited += "line 41\n";
    repo.write("src/a.txt", edited);
    repo.write("src/no-eol.txt", "one\n2");
    repo.write("run.sh", "#!/bin/sh\necho ran\n");
    make_executable(repo, "mode.txt");
    repo.write("attr/x.txt", "x changed\n");
    repo.write("gone/y.txt", "y changed\n");
    // The attributes file stays in the index, and the library reads it from there, so `gone/y.txt`
    // still has attributes the printer declines.
    repo.remove("gone/.gitattributes"); // still in the index, which the library reads then
    repo.remove("deleted.txt");
    repo.write("ws/a.txt", "a changed\n");
    repo.write("ws/s.sh", "echo changed\n");
    repo.write("ws/crlf.sh", "echo changed\r\n");
    repo.write("ws/f.c", "int f()\n{\n  return 1;\n}\n");
    repo.write("ws/u.txt", "untracked beside attributes\n");
    repo.write("new/deep/u.txt", "untracked\nfile\n");
    repo.write("with space.txt", "spaced\n");
    repo.write("tool.sh", "#!/bin/sh\n");
    make_executable(repo, "tool.sh");
    repo.write("blob.bin", std::string("bin\0ary\n", 8));
    repo.write("empty.txt", "");
    repo.write("na\xc3\xafve.txt", "accent\n");
    std::filesystem::create_symlink("src/a.txt", repo.path() / "link");

    const RepositoryPtr handle = open(repo);
    const DiffPtr diff = workdir_diff(handle.get());
    const IndexPtr index = index_of(handle);
    std::optional<PlainPatchPrinter> printer =
        PlainPatchPrinter::of(handle.get(), index.get(), workdir_options());
    ASSERT_TRUE(printer);

    // True where the printer writes the patch itself; false where it declines and the library
    // prints. The declined ones are a mode-only change, paths under attributes, a deletion, binary
    // and empty files, a non-ASCII name, a symlink, a conversion and a diff driver.
    const std::map<std::string, bool> taken = {
        {"src/a.txt", true},         {"src/no-eol.txt", true}, {"run.sh", true},
        {"new/deep/u.txt", true},    {"with space.txt", true}, {"tool.sh", true},
        {"mode.txt", false},         {"attr/x.txt", false},    {"gone/y.txt", false},
        {"deleted.txt", false},      {"blob.bin", false},      {"empty.txt", false},
        {"na\xc3\xafve.txt", false}, {"link", false},          {"gone/.gitattributes", false},
        {"ws/a.txt", true},          {"ws/s.sh", true},        {"ws/u.txt", true},
        {"ws/crlf.sh", false},       {"ws/f.c", false},
    };
    for (size_t i = 0; i < git_diff_num_deltas(diff.get()); ++i) {
        const git_diff_delta* delta = git_diff_get_delta(diff.get(), i);
        // Every delta must be listed, so no path the diff reports goes unchecked.
        const auto expected = taken.find(delta->new_file.path);
        ASSERT_NE(expected, taken.end()) << delta->new_file.path;
        EXPECT_EQ(printer->patch_of(*delta).has_value(), expected->second) << expected->first;
    }

    const PatchTexts by_library = print_patches(diff.get());
    // The printer handles the paths it takes and the library prints the rest; the combined texts
    // must equal the library's alone.
    const PatchTexts plain = print_patches(diff.get(), nullptr, &*printer);
    EXPECT_EQ(plain, by_library);
    // One text per listed path, so no listed path went missing from the diff.
    EXPECT_EQ(by_library.size(), taken.size());
    EXPECT_NE(by_library.at("attr/x.txt").find("Binary files"), std::string::npos);
}

// What makes every path's printing depend on more than its own directories.
TEST(PlainPatch, RefusedWhenConfigurationOrAttributesApplyEverywhere) {
    // Each setting reaches every path, so a printer made before the setting is allowed and one
    // made after it must be refused.
    const std::vector<std::pair<std::string, std::function<void(const TestRepo&)>>> cases = {
        {"info/attributes",
         [](const TestRepo& r) { r.write(".git/info/attributes", "* -diff\n"); }},
        {"core.autocrlf",
         [](const TestRepo& r) {
             r.git({"config", "core.autocrlf", "true"});
         }},
        {"core.autocrlf input",
         [](const TestRepo& r) {
             r.git({"config", "core.autocrlf", "input"});
         }},
        {"core.abbrev",
         [](const TestRepo& r) {
             r.git({"config", "core.abbrev", "12"});
         }},
        {"core.attributesFile",
         [](const TestRepo& r) {
             r.git({"config", "core.attributesFile", "/nowhere"});
         }},
    };
    for (const auto& [name, setup] : cases) {
        const TestRepo repo("refused");
        repo.commit_file("a.txt", "a\n", "a");
        // The same repository is printable before the setup, so the refusal is due to the setting
        // alone.
        EXPECT_TRUE(printable(repo)) << name;
        setup(repo);
        EXPECT_FALSE(printable(repo)) << name;
    }
    const TestRepo repo("autocrlf-off");
    repo.commit_file("a.txt", "a\n", "a");
    // Explicitly turning `autocrlf` off converts nothing, so the printer is still made.
    repo.git({"config", "core.autocrlf", "false"});
    EXPECT_TRUE(printable(repo));
}

} // namespace
} // namespace git_client
