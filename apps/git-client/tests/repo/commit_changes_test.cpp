// A commit's changed files and diffs against git's own account of the same commit: the line
// counts of `--numstat`, the kinds and paths of `--name-status` and the hunk lines of its patch,
// over every shape of change a commit can hold.
#include "core/git_handles.hpp"
#include "core/text.hpp"
#include "repo/commit_changes.hpp"
#include "repo/diff_parser.hpp"
#include "support/test_repo.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace git_client {
namespace {

using testing::TestRepo;

RepositoryPtr open_repository(const TestRepo& repo) {
    git_repository* raw = nullptr;
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // On failure the returned handle holds null and later steps fail on it.
    EXPECT_EQ(git_repository_open(&raw, repo.path().c_str()), 0);
    return RepositoryPtr(raw);
}

// Splits `-z` output, where every field ends with a NUL. For example, "a\0b\0" gives {"a", "b"},
// and any text after the last NUL is dropped.
std::vector<std::string> split_nul(const std::string& text) {
    std::vector<std::string> fields;
    size_t begin = 0;
    for (size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', begin)) {
        fields.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return fields;
}

// What git shows of `commit`: against its first parent, or as a root commit.
std::vector<std::string> git_view(const TestRepo& repo, const std::string& commit,
                                  std::vector<std::string> format) {
    const std::string parents = repo.git({"rev-list", "--parents", "-n", "1", commit});
    // `rev-list --parents` prints the commit followed by its parents, separated by spaces. More
    // than one space therefore means at least two parents.
    const bool merge = std::count(parents.begin(), parents.end(), ' ') > 1;
    // A merge is diffed against its first parent with `git diff`, giving the same single-parent
    // view that is under test. An empty `--format=` keeps `git show` from printing the commit
    // header.
    std::vector<std::string> argv =
        merge ? std::vector<std::string>{"diff", "-M", commit + "^1", commit}
              : std::vector<std::string>{"show", "-M", "--format=", commit};
    // The format options go right after the subcommand. For example, `{"show", "--numstat", "-z",
    // "-M", "--format=", commit}`.
    argv.insert(argv.begin() + 1, format.begin(), format.end());
    return argv;
}

// A file as git lists it, with the bytes of its paths for asking git about it again.
struct GitFile {
    // The expected entry, with kind, counts and lossy UTF-8 paths.
    CommitFile file;
    // One path, or the old and new path of a rename, as raw bytes. This lets a non-UTF-8 name be
    // passed back to git unchanged.
    std::vector<std::string> raw_paths;
};

// The files as git lists them, with the counts of --numstat and the kinds of --name-status.
std::vector<GitFile> git_files(const TestRepo& repo, const std::string& commit) {
    const auto numstat = split_nul(repo.git(git_view(repo, commit, {"--numstat", "-z"})));
    const auto status = split_nul(repo.git(git_view(repo, commit, {"--name-status", "-z"})));
    std::vector<GitFile> files;
    for (size_t at = 0; at < numstat.size(); ++at) {
        GitFile listed;
        CommitFile& file = listed.file;
        const std::string& counts = numstat[at];
        const size_t tab = counts.find('\t');
        // A `--numstat -z` record is "added\tdeleted\tpath". Counts of "-" mark a binary file,
        // which is recorded here with zero counts.
        const size_t second_tab = counts.find('\t', tab + 1);
        const std::string added = counts.substr(0, tab);
        const std::string deleted = counts.substr(tab + 1, second_tab - tab - 1);
        file.binary = added == "-";
        file.additions = file.binary ? 0 : static_cast<uint32_t>(std::stoul(added));
        file.deletions = file.binary ? 0 : static_cast<uint32_t>(std::stoul(deleted));
        const std::string inline_path = counts.substr(second_tab + 1);
        // For a rename, the path after the second tab is empty, and the old and new paths follow
        // as the next two NUL fields.
        if (inline_path.empty()) // a rename: the two paths follow
            listed.raw_paths = {numstat[at + 1], numstat[at + 2]};
        else
            listed.raw_paths = {inline_path};
        // Skips the two path fields just consumed, so the next pass starts at the following
        // record.
        at += inline_path.empty() ? 2 : 0;
        // The listed path is always the new one, and the old path is set only for renames.
        file.path = to_utf8_lossy(listed.raw_paths.back());
        if (listed.raw_paths.size() == 2)
            file.old_path = to_utf8_lossy(listed.raw_paths.front());
        files.push_back(std::move(listed));
    }
    // `--name-status -z` gives a status field followed by one path, or by two for a rename, hence
    // the step of 3 or 2. Entries are matched to the numstat entries by position, so both listings
    // must come in the same order.
    for (size_t at = 0, index = 0; at < status.size(); ++index) {
        const char letter = status[at][0];
        // Only the first letter is read, so a rename's similarity score is ignored. Any letter
        // other than A, D, R and T counts as Modified.
        const ChangeKind kind = letter == 'A'   ? ChangeKind::Added
                                : letter == 'D' ? ChangeKind::Deleted
                                : letter == 'R' ? ChangeKind::Renamed
                                : letter == 'T' ? ChangeKind::TypeChanged
                                                : ChangeKind::Modified;
        at += kind == ChangeKind::Renamed ? 3 : 2;
        if (index < files.size())
            files[index].file.kind = kind;
        else
            ADD_FAILURE() << "--name-status lists more files than --numstat";
    }
    return files;
}

// The hunks of git's patch of one file, parsed as the diff view parses any diff.
FileDiff git_diff_of(const TestRepo& repo, const std::string& commit, const GitFile& listed) {
    std::vector<std::string> argv = git_view(repo, commit, {"--no-color", "--no-ext-diff"});
    argv.push_back("--");
    // Both paths of a rename go after `--`, so git can still pair them within the limited patch.
    argv.insert(argv.end(), listed.raw_paths.begin(), listed.raw_paths.end());
    // The patch is parsed by the same parser the diff view uses, so both sides are compared in the
    // same form.
    return parse(listed.file.path, language_of(listed.file.path), repo.git(argv));
}

std::vector<DiffLine> hunk_lines(const FileDiff& diff) {
    // File header lines are left out, so only the hunk content is compared line by line.
    std::vector<DiffLine> lines;
    for (const DiffLine& line : diff.lines)
        if (line.kind != DiffLineKind::FileHeader)
            lines.push_back(line);
    return lines;
}

void expect_as_git(const TestRepo& repo, const std::string& commit, size_t parents) {
    const RepositoryPtr handle = open_repository(repo);
    const auto changes = CommitChanges::open(handle.get(), commit);
    ASSERT_TRUE(changes) << changes.error().full_text();
    // The order of checks matters: parent count, then file count, then each file and its diff at
    // the same index. The index test relies on the counts agreeing first.
    EXPECT_EQ(changes->parent_count(), parents);
    const std::vector<GitFile> listed = git_files(repo, commit);
    ASSERT_EQ(changes->file_count(), listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        const CommitFile& expected = listed[i].file;
        SCOPED_TRACE(expected.path);
        const auto file = changes->file(i);
        ASSERT_TRUE(file) << file.error().full_text();
        // Compares path, old path, counts, kind and binary flag against git's listing in one
        // equality.
        EXPECT_EQ(*file, expected);
        const auto diff = changes->diff(i);
        ASSERT_TRUE(diff) << diff.error().full_text();
        const FileDiff reference = git_diff_of(repo, commit, listed[i]);
        EXPECT_EQ(hunk_lines(*diff), hunk_lines(reference));
        EXPECT_EQ(diff->hunks, reference.hunks);
        EXPECT_EQ(diff->is_binary, reference.is_binary);
        EXPECT_EQ(diff->path, expected.path);
        EXPECT_EQ(diff->old_path, expected.old_path);
        // A type change's two sections are headed "deleted" and "new": it is neither.
        const bool type_change = expected.kind == ChangeKind::TypeChanged;
        EXPECT_EQ(diff->is_new, expected.kind == ChangeKind::Added);
        // A deletion is taken from git's parsed patch, except for type changes, which git shows as
        // a deletion plus an addition.
        EXPECT_EQ(diff->is_deleted, !type_change && reference.is_deleted);
    }
}

} // namespace

// Lets gtest print CommitFile values in failure messages. gtest finds PrintTo by
// argument-dependent lookup, so it must sit in the type's own namespace, outside the anonymous
// one.
void PrintTo(const CommitFile& file, std::ostream* out) {
    *out << "{" << file.path << " from " << file.old_path.value_or("-") << " +" << file.additions
         << " -" << file.deletions << " kind " << static_cast<int>(file.kind)
         << (file.binary ? " binary}" : "}");
}

// Absent line numbers print as 0, so a line present on only one side reads as "0:12" or "12:0".
void PrintTo(const DiffLine& line, std::ostream* out) {
    *out << "{" << static_cast<int>(line.kind) << " " << line.old_no.value_or(0) << ":"
         << line.new_no.value_or(0) << " '" << line.text << "'}";
}

namespace {

std::string numbered_lines(int from, int to, const std::string& tag = "line") {
    std::string text;
    for (int i = from; i <= to; ++i)
        text += tag + " " + std::to_string(i) + "\n";
    return text;
}

// Stages everything, including deletions. `--allow-empty` lets a shape commit even if nothing
// changed.
void commit_all(const TestRepo& repo, const std::string& message) {
    repo.git({"add", "-A"});
    repo.git({"commit", "-q", "--allow-empty", "-m", message});
}

struct Shape {
    const char* name;
    // The parent count CommitChanges must report for the built commit.
    size_t parents;
    // Builds the history and returns the commit to compare.
    std::function<std::string(const TestRepo&)> build;
};

// Each entry builds one kind of commit in a fresh repository and names the commit to compare.
// Every entry is checked against git's own output rather than against fixed expectations.
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> table = {
        {"edits in several hunks", 1,
         [](const TestRepo& repo) {
             repo.commit_file("src/main.cpp", numbered_lines(1, 60), "base");
             std::string text = numbered_lines(1, 60);
             text.replace(text.find("line 5\n"), 7, "changed 5\nadded\n");
             text.replace(text.find("line 50\n"), 8, "");
             repo.write("src/main.cpp", text);
             repo.write("notes.md", "kept\n");
             commit_all(repo, "edit");
             return repo.head_id();
         }},
        {"added files, one empty", 1,
         [](const TestRepo& repo) {
             repo.commit_file("a.txt", "a\n", "base");
             repo.write("new/b.txt", numbered_lines(1, 4));
             // An empty new file has no hunks and counts of 0 and 0.
             repo.write("new/empty", "");
             commit_all(repo, "add");
             return repo.head_id();
         }},
        {"deleted file", 1,
         [](const TestRepo& repo) {
             repo.commit_file("gone.txt", numbered_lines(1, 7), "base");
             repo.commit_file("kept.txt", "k\n", "more");
             repo.git({"rm", "-q", "gone.txt"});
             commit_all(repo, "delete");
             return repo.head_id();
         }},
        {"renames with and without edits", 1,
         [](const TestRepo& repo) {
             repo.write("old.txt", numbered_lines(1, 20));
             repo.write("same.txt", numbered_lines(1, 9, "same"));
             repo.write("empty", "");
             commit_all(repo, "base");
             repo.git({"mv", "old.txt", "new.txt"});
             repo.git({"mv", "same.txt", "moved.txt"});
             repo.git({"mv", "empty", "still-empty"});
             std::string text = numbered_lines(1, 20);
             // Only one of 20 lines changes, so the file stays similar enough to pair as a rename
             // with an edit. same.txt moves unchanged.
             text.replace(text.find("line 10\n"), 8, "line ten\n");
             repo.write("new.txt", text);
             commit_all(repo, "rename");
             return repo.head_id();
         }},
        {"rename across directories", 1,
         [](const TestRepo& repo) {
             repo.commit_file("lib/util/strings.cpp", numbered_lines(1, 30), "base");
             repo.remove("lib/util/strings.cpp");
             // The content is identical except for one appended line, so the rename is paired
             // across directories.
             repo.write("src/text/strings.cpp", numbered_lines(1, 30) + "appended\n");
             commit_all(repo, "move");
             return repo.head_id();
         }},
        {"a rewrite too different to be a rename", 1,
         [](const TestRepo& repo) {
             repo.commit_file("before.txt", numbered_lines(1, 10), "base");
             repo.git({"rm", "-q", "before.txt"});
             // Every line carries a different tag, so nothing is shared. Git lists this as a
             // deletion and an addition, not as a rename.
             repo.write("after.txt", numbered_lines(1, 10, "other"));
             commit_all(repo, "rewrite");
             return repo.head_id();
         }},
        {"binary files", 1,
         [](const TestRepo& repo) {
             // The explicit lengths keep the embedded NUL bytes, which make git list these files
             // as binary with "-" counts.
             repo.commit_file("image.bin", std::string("\x89PNG\0\0\x01", 7), "base");
             repo.write("image.bin", std::string("\x89PNG\0\0\x02\x03", 8));
             repo.write("data.bin", std::string("\0\1\2\3", 4));
             commit_all(repo, "binary");
             return repo.head_id();
         }},
        {"type changes both ways", 1,
         [](const TestRepo& repo) {
             repo.write("target", "x\ng");
             std::filesystem::create_symlink("target", repo.path() / "link");
             commit_all(repo, "base");
             repo.remove("target");
             // target goes from a regular file to a symlink, and link goes from a symlink to a
             // regular file.
             std::filesystem::create_symlink("g", repo.path() / "target");
             repo.remove("link");
             repo.write("link", "now a file\n");
             commit_all(repo, "type change");
             return repo.head_id();
         }},
        {"mode change alone and with an edit", 1,
         [](const TestRepo& repo) {
             repo.write("run.sh", "echo run\n");
             repo.write("tool.sh", "echo tool\n");
             commit_all(repo, "base");
             // The executable bit is set only in the index, because the files on disk were never
             // made executable. The commit therefore uses plain `git commit` on the index as it
             // stands, rather than commit_all.
             repo.git({"update-index", "--chmod=+x", "run.sh"});
             repo.write("tool.sh", "echo tool 2\n");
             repo.git({"add", "tool.sh"});
             repo.git({"update-index", "--chmod=+x", "tool.sh"});
             repo.git({"commit", "-q", "-m", "modes"});
             return repo.head_id();
         }},
        {"submodule commits", 1,
         [](const TestRepo& repo) {
             const std::string first(40, '1');
             const std::string second(40, '2');
             repo.commit_file("a.txt", "a\n", "base");
             // Mode 160000 entries are added by id alone, so the commits they name need not exist.
             // "moved" then changes its commit, "gone" is removed and "added" is new.
             repo.git({"update-index", "--add", "--cacheinfo", "160000," + first + ",moved"});
             repo.git({"update-index", "--add", "--cacheinfo", "160000," + first + ",gone"});
             repo.git({"commit", "-q", "-m", "submodules"});
             repo.git({"update-index", "--cacheinfo", "160000," + second + ",moved"});
             repo.git({"update-index", "--force-remove", "gone"});
             repo.git({"update-index", "--add", "--cacheinfo", "160000," + second + ",added"});
             repo.git({"commit", "-q", "-m", "submodules move"});
             return repo.head_id();
         }},
        {"root commit", 0,
         [](const TestRepo& repo) {
             repo.write("README", "hello\n");
             repo.write("src/a.c", numbered_lines(1, 3));
             repo.write("src/empty.c", "");
             // With no parent, every file is listed as added and parent_count is 0.
             commit_all(repo, "root");
             return repo.head_id();
         }},
        {"merge against its first parent", 2,
         [](const TestRepo& repo) {
             repo.commit_file("shared.txt", numbered_lines(1, 10), "base");
             repo.git({"checkout", "-q", "-b", "side"});
             repo.write("side.txt", "from the side\n");
             std::string text = numbered_lines(1, 10);
             text.replace(text.find("line 9\n"), 7, "side 9\n");
             repo.write("shared.txt", text);
             commit_all(repo, "side");
             repo.git({"checkout", "-q", "main"});
             repo.commit_file("main.txt", "from main\n", "main");
             // `--no-ff` forces a real two-parent merge. Against its first parent, main, the merge
             // shows the side branch's new file and its edit to shared.txt.
             repo.git({"merge", "-q", "--no-ff", "-m", "merge", "side"});
             return repo.head_id();
         }},
        {"empty commit", 1,
         [](const TestRepo& repo) {
             repo.commit_file("a.txt", "a\n", "base");
             // The returned commit has no changes, so both listings must be empty.
             return repo.commit_empty("nothing");
         }},
        {"no newline at the end", 1,
         [](const TestRepo& repo) {
             repo.commit_file("tail.txt", "one\ntwo", "base");
             // The old and new versions both lack a final newline, and ended.txt is a new file
             // without one.
             repo.write("tail.txt", "one\ntwo\nthree");
             repo.write("ended.txt", "no end");
             commit_all(repo, "tail");
             return repo.head_id();
         }},
        {"CRLF lines", 1,
         [](const TestRepo& repo) {
             repo.commit_file("dos.txt", "one\r\ntwo\r\nthree\r\n", "base");
             // Line ends are CRLF, so the `\r` stays part of each line's text.
             repo.write("dos.txt", "one\r\n2\r\nthree\r\n");
             commit_all(repo, "crlf");
             return repo.head_id();
         }},
        {"a name that is not UTF-8", 1,
         [](const TestRepo& repo) {
             repo.commit_file("a.txt", "a\n", "base");
             // The path bytes are not valid UTF-8. The expected path is the lossy conversion,
             // while raw_paths still ask git for the exact bytes.
             repo.write("caf\xe9.txt", "latin-1 name\n");
             commit_all(repo, "latin-1");
             return repo.head_id();
         }},
        {"past the rename limit only identical files pair", 1,
         [](const TestRepo& repo) {
             // With a rename limit of 1, the three edited or moved candidates exceed it. Only the
             // identical file pairs as a rename, and the others show as deletions and additions.
             repo.git({"config", "diff.renameLimit", "1"});
             repo.write("one.txt", numbered_lines(1, 20, "one"));
             repo.write("two.txt", numbered_lines(1, 20, "two"));
             repo.write("same.txt", numbered_lines(1, 20, "same"));
             commit_all(repo, "base");
             repo.git({"mv", "one.txt", "uno.txt"});
             repo.git({"mv", "two.txt", "dos.txt"});
             repo.git({"mv", "same.txt", "identical.txt"});
             repo.write("uno.txt", numbered_lines(1, 20, "one") + "more\n");
             repo.write("dos.txt", numbered_lines(1, 20, "two") + "more\n");
             commit_all(repo, "renames");
             return repo.head_id();
         }},
        {"under the limit once identical files are paired", 1,
         [](const TestRepo& repo) {
             // Once the identical file is paired, only one inexact candidate pair is left. That
             // fits the limit of 1, so uno.txt pairs as a rename with an edit.
             repo.git({"config", "diff.renameLimit", "1"});
             repo.write("one.txt", numbered_lines(1, 20, "one"));
             repo.write("same.txt", numbered_lines(1, 20, "same"));
             commit_all(repo, "base");
             repo.git({"mv", "one.txt", "uno.txt"});
             repo.git({"mv", "same.txt", "identical.txt"});
             repo.write("uno.txt", numbered_lines(1, 20, "one") + "more\n");
             commit_all(repo, "renames");
             return repo.head_id();
         }},
    };
    return table;
}

TEST(CommitChangesTest, EveryShapeOfChangeIsListedAndDiffedAsGitShowsIt) {
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        // Each shape gets its own repository, so no history leaks between cases.
        const TestRepo repo("commit-shape");
        const std::string commit = shape.build(repo);
        expect_as_git(repo, commit, shape.parents);
    }
}

TEST(CommitChangesTest, WhatNamesNoCommitFailsWithItsName) {
    const TestRepo repo("commit-missing");
    const std::string commit = repo.commit_file("a.txt", "a\n", "base");
    // The first 40 characters are the hex id, without the line end of git's output.
    const std::string tree = repo.git({"rev-parse", "HEAD^{tree}"}).substr(0, 40);
    const RepositoryPtr handle = open_repository(repo);
    // An id with no object behind it, a ref name, and a tree's id must each fail, with the
    // rejected text quoted in the error.
    for (const std::string& id : {std::string(40, 'f'), std::string("HEAD"), tree}) {
        const auto changes = CommitChanges::open(handle.get(), id);
        ASSERT_FALSE(changes) << id;
        EXPECT_NE(changes.error().full_text().find(id), std::string::npos)
            << changes.error().full_text();
    }
    const auto changes = CommitChanges::open(handle.get(), commit.substr(0, 40));
    ASSERT_TRUE(changes);
    // Index file_count() is one past the last file, so both lookups must fail rather than read out
    // of range.
    EXPECT_FALSE(changes->file(changes->file_count()));
    EXPECT_FALSE(changes->diff(changes->file_count()));
}

} // namespace
} // namespace git_client
