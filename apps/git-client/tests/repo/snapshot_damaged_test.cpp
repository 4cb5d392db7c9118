// Loads of repositories whose files the load reads were cut short, had a bit flipped or a block
// zeroed. A load never writes the repository and never shows what is not there: it names what
// it could not read, or shows what git shows where git still reads the repository, and where git
// refuses it, no commit, branch or change that the undamaged repository does not have.
#include "repo/snapshot_loader.hpp"
#include "repo/snapshot_reference.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace git_client {
namespace {

namespace fs = std::filesystem;
using testing::TestRepo;

// Every file below `root` and its bytes.
std::map<std::string, std::string> contents_of(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.is_symlink())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), root).string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    // git writes these files read-only.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct Damage {
    const char* name;
    std::string (*apply)(std::string bytes);
};

const Damage damages[] = {
    {"cut to half", [](std::string b) { return b.substr(0, b.size() / 2); }},
    {"cut to nothing", [](std::string) { return std::string(); }},
    {"cut by one byte", [](std::string b) { return b.substr(0, b.empty() ? 0 : b.size() - 1); }},
    {"a bit flipped in the header",
     [](std::string b) {
         if (b.size() > 6)
             b[6] = char(b[6] ^ 0x01);
         return b;
     }},
    {"a bit flipped in the middle",
     [](std::string b) {
         if (!b.empty())
             b[b.size() / 2] = char(b[b.size() / 2] ^ 0x10);
         return b;
     }},
    {"a block zeroed",
     [](std::string b) {
         const size_t start = b.size() / 3;
         std::fill_n(b.begin() + std::ptrdiff_t(start), std::min<size_t>(64, b.size() - start),
                     '\0');
         return b;
     }},
};

// A history with merges on two branches, a tag, packed and loose references, a pack with its
// index, staged, unstaged and untracked changes, and a commit-graph: a chain of two layers, or
// a single file.
TestRepo make_repository(const std::string& hint, bool chain) {
    TestRepo repo(hint);
    repo.commit_file("a.txt", "one\n", "first");
    repo.git({"checkout", "-q", "-b", "side"});
    repo.commit_file("s.txt", "side\n", "side work");
    repo.git({"checkout", "-q", "main"});
    repo.commit_file("a.txt", "one\ntwo\n", "second");
    repo.git({"merge", "-q", "--no-edit", "side"});
    repo.git({"tag", "-a", "v1", "-m", "release"});
    repo.git({"gc", "-q"}); // one pack and its index; every reference packed
    if (chain)
        repo.git({"commit-graph", "write", "--reachable", "--split=no-merge"});
    else
        repo.git({"commit-graph", "write", "--reachable"});
    repo.commit_file("b.txt", "bee\n", "after the pack"); // a loose branch reference
    repo.git({"branch", "loose"});
    if (chain)
        repo.git({"commit-graph", "write", "--reachable", "--split=no-merge"});
    repo.write("a.txt", "one\ntwo\nthree\n");
    repo.write("s.txt", "staged\n");
    repo.git({"add", "s.txt"});
    repo.write("new.txt", "untracked\n");
    return repo;
}

// The files a load reads, relative to the repository's top.
std::vector<fs::path> read_files(const TestRepo& repo) {
    std::vector<fs::path> files = {".git/index", ".git/packed-refs", ".git/HEAD",
                                   ".git/refs/heads/loose", ".git/refs/heads/main"};
    const fs::path info = repo.path() / ".git/objects/info";
    if (fs::exists(info / "commit-graph"))
        files.push_back(".git/objects/info/commit-graph");
    if (fs::exists(info / "commit-graphs"))
        for (const auto& entry : fs::directory_iterator(info / "commit-graphs"))
            files.push_back(fs::relative(entry.path(), repo.path()));
    for (const auto& entry : fs::directory_iterator(repo.path() / ".git/objects/pack"))
        if (entry.path().extension() == ".idx")
            files.push_back(fs::relative(entry.path(), repo.path()));
    return files;
}

std::optional<std::vector<std::string>> git_lines(const TestRepo& repo,
                                                  const std::vector<std::string>& args) {
    const auto result = repo.try_git(args);
    // git names damage it reads around ("error: ...", "warning: ...") but still succeeds.
    if (result.status != 0)
        return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    for (std::istringstream in(result.out); std::getline(in, line);)
        if (!line.empty() && !line.starts_with("error: ") && !line.starts_with("warning: ") &&
            !line.starts_with("fatal: "))
            lines.push_back(line);
    return lines;
}

std::vector<std::string> branch_names(const RepoSnapshot& snapshot) {
    std::vector<std::string> names;
    for (const auto& branch : snapshot.branches)
        names.push_back(branch.name);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> changed_paths(const RepoSnapshot& snapshot) {
    std::vector<std::string> paths;
    for (const auto* list : {&snapshot.staged, &snapshot.unstaged, &snapshot.untracked})
        for (const auto& entry : *list)
            paths.push_back(entry.path + (list == &snapshot.staged ? " staged" : ""));
    return paths;
}

bool is_subset(std::vector<std::string> part, std::vector<std::string> whole) {
    std::sort(part.begin(), part.end());
    std::sort(whole.begin(), whole.end());
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

// Whether git, which goes on past damage it can read around, said so.
bool complains(const std::string& output) {
    return output.find("error: ") != std::string::npos ||
           output.find("warning: ") != std::string::npos;
}

void expect_load_of_damaged(const TestRepo& repo, const RepoSnapshot& intact) {
    const auto before = contents_of(repo.path());
    const auto loaded = load(repo.path().string());
    EXPECT_EQ(contents_of(repo.path()), before) << "the load wrote the repository";
    if (!loaded) // git_repository_open refuses a repository without a readable HEAD
        return;
    const RepoSnapshot& snapshot = loaded->snapshot;

    const auto history =
        git_lines(repo, {"-c", "core.commitGraph=false", "log", "--date-order", "-400",
                         "--format=%H", "HEAD", "--branches", "--remotes"});
    if (history)
        EXPECT_EQ(testing::history_ids(snapshot), *history);
    else
        EXPECT_TRUE(is_subset(testing::history_ids(snapshot), testing::history_ids(intact)));

    const auto branches = git_lines(repo, {"branch", "-a", "--format=%(refname:short)"});
    if (branches) {
        auto sorted = *branches;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(branch_names(snapshot), sorted);
    } else {
        EXPECT_TRUE(is_subset(branch_names(snapshot), branch_names(intact)));
    }

    // A load that names what it could not read has said why its lists may be short.
    if (!loaded->problems.empty())
        return;
    const auto status = repo.try_git({"status", "--porcelain"});
    if (status.status != 0)
        EXPECT_TRUE(is_subset(changed_paths(snapshot), changed_paths(intact)))
            << ::testing::PrintToString(testing::snapshot_status(snapshot));
    else if (complains(status.out)) // its complaints would mix into the listing read from it
        EXPECT_EQ(testing::snapshot_status(snapshot), testing::snapshot_status(intact));
    else
        EXPECT_EQ(testing::snapshot_status(snapshot), testing::cli_status(repo));
}

class DamagedRepository : public ::testing::TestWithParam<bool> {};

TEST_P(DamagedRepository, EveryReadFileDamagedEveryWay) {
    const TestRepo pristine = make_repository("pristine", GetParam());
    const auto intact = load(pristine.path().string());
    ASSERT_TRUE(intact);
    ASSERT_EQ(testing::history_ids(intact->snapshot), testing::cli_history(pristine));
    ASSERT_EQ(testing::snapshot_status(intact->snapshot), testing::cli_status(pristine));

    for (const fs::path& file : read_files(pristine)) {
        const std::string bytes = read_bytes(pristine.path() / file);
        for (const Damage& damage : damages) {
            SCOPED_TRACE(file.string() + ", " + damage.name);
            const TestRepo damaged("damaged");
            fs::remove_all(damaged.path());
            fs::copy(pristine.path(), damaged.path(), fs::copy_options::recursive);
            write_bytes(damaged.path() / file, damage.apply(bytes));
            expect_load_of_damaged(damaged, intact->snapshot);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CommitGraphShapes, DamagedRepository, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Chain" : "SingleFile"; });

TEST(DamagedRepository, UnreadableIndexAndHeadAreNamedNotShownAsNoChanges) {
    const TestRepo repo("problems");
    repo.commit_file("a.txt", "one\n", "first");
    repo.write("a.txt", "two\n");
    ASSERT_TRUE(load(repo.path().string())->problems.empty());

    std::string index = read_bytes(repo.path() / ".git/index");
    index[index.size() - 1] = char(index[index.size() - 1] ^ 1); // the trailing checksum
    write_bytes(repo.path() / ".git/index", index);
    auto loaded = load(repo.path().string());
    ASSERT_EQ(loaded->problems.size(), 1u);
    EXPECT_TRUE(loaded->problems[0].starts_with("cannot read the index: ")) << loaded->problems[0];

    write_bytes(repo.path() / ".git/refs/heads/main", "");
    loaded = load(repo.path().string());
    ASSERT_EQ(loaded->problems.size(), 2u);
    EXPECT_TRUE(loaded->problems[0].starts_with("cannot read HEAD: ")) << loaded->problems[0];

    // A branch without commits yet is no damage.
    const TestRepo unborn("unborn");
    unborn.write("a.txt", "one\n");
    EXPECT_TRUE(load(unborn.path().string())->problems.empty());
}

} // namespace
} // namespace git_client
