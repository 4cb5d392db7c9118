/*
 * Checks moving chosen lines of a diff (staging, unstaging or discarding them) by making the same
 * move twice. The line operations move them in one repository, and git apply moves them in a twin
 * with a patch edited as a hand edit in git add -p would leave it. target_of turns a script such
 * as "-5, +6" into a LinesTarget through the diff the window shows, and edited_patch rebuilds
 * git's patch for the named lines. outcome then compares both repositories' diffs, index, status
 * and files; where git's apply glues two lines into one, a case supplies the expected text
 * instead. LineRefusals checks each refusal's message and that the repository is unchanged.
 */
#include "local_ops_fixture.hpp"
#include "ops/line_ops.hpp"
#include "ops/line_selection.hpp"
#include "repo/snapshot_loader.hpp"

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace git_client {
namespace {

using testing::TestRepo;
using testing::local::failure_text;
using testing::local::index_status_and_files;
using testing::local::path_of;
using testing::local::repository_state;
using testing::local::twin_of;

// Stage and Discard work from the unstaged diff, Unstage from the staged one.
enum class Move : uint8_t { Stage, Unstage, Discard };

// The file's diff as the window shows it after a load.
FileDiff window_diff(const TestRepo& repo, const std::string& file, bool staged) {
    const auto loaded = load(path_of(repo));
    // An empty FileDiff covers both a failed load and a file without a diff on that side.
    if (!loaded)
        return {};
    const auto found = loaded->diffs.find({file, staged});
    return found == loaded->diffs.end() ? FileDiff{} : found->second;
}

// The target of the lines a script names, in the diff the window shows now; a staged rename's
// old path is the one its entry lists, as for a hunk.
Result<LinesTarget> target_of(const TestRepo& repo, const std::string& file, Move move,
                              std::string_view numbers) {
    // Only unstaging reads the staged diff.
    const bool staged = move == Move::Unstage;
    const FileDiff diff = window_diff(repo, file, staged);
    const auto lines = parse_line_numbers(diff, numbers);
    // A script that cannot be resolved against the diff fails here, and the parser's error is
    // passed on unchanged.
    if (!lines)
        return std::unexpected(lines.error());
    auto target = lines_target(diff, *lines);
    // The entry's old path comes from a fresh load of the snapshot, on the same side as the diff.
    const auto loaded = load(path_of(repo));
    if (target && loaded)
        for (const ChangeEntry& entry :
             staged ? loaded->snapshot.staged : loaded->snapshot.unstaged)
            if (entry.path == file)
                target->old_path = entry.old_path;
    return target;
}

// Discard takes no side, while the other two moves choose it by the flag, true for unstaging.
Status run(const std::string& repo_path, const LinesTarget& target, Move move) {
    return move == Move::Discard ? discard_lines(repo_path, target)
                                 : apply_lines(repo_path, target, move == Move::Unstage);
}

// Returns the error without touching the repository when the target cannot be built.
Status move_lines(const TestRepo& repo, const std::string& file, Move move,
                  std::string_view numbers) {
    const auto target = target_of(repo, file, move, numbers);
    if (!target)
        return std::unexpected(target.error());
    return run(path_of(repo), *target, move);
}

// ---- the same move made by git: the patch a hand edit in `git add -p` would give ----

// "-3, +4..6" as the set {"-3", "+4", "+5", "+6"}.
std::set<std::string> numbers_named(const std::string& text) {
    std::set<std::string> named;
    std::istringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        const size_t dots = item.find("..");
        // With no "..", dots is npos, and the count npos - 1 takes the rest of the item.
        const int first = std::stoi(item.substr(1, dots - 1));
        const int last = dots == std::string::npos ? first : std::stoi(item.substr(dots + 2));
        for (int n = first; n <= last; ++n)
            named.insert(item.substr(0, 1) + std::to_string(n));
    }
    return named;
}

struct PatchHeader {
    int old_start = 0;
    int new_start = 0;
};

// Only each side's start is read, because edited_patch recounts the lines it keeps.
PatchHeader header_of(const std::string& line) {
    PatchHeader header;
    std::sscanf(line.c_str(), "@@ -%d", &header.old_start);
    std::sscanf(line.substr(line.find(" +")).c_str(), " +%d", &header.new_start);
    return header;
}

// `patch` (one file's, as git prints it) edited to move only the named lines: forward (to be
// applied) an added line not named is dropped and a deleted line not named becomes context;
// reverse (to be applied with -R) the other way round. A partial creation or deletion, and a
// rename, become a change of `path` in place.
std::string edited_patch(const std::string& patch, const std::string& path,
                         const std::set<std::string>& named, bool reverse) {
    std::istringstream input(patch);
    std::string header;
    // ranges holds old start, old count, new start and new count for each hunk, and changes marks
    // the hunks that kept an added or deleted line.
    std::vector<std::string> hunks; // each: its lines after the header, as edited
    std::vector<std::array<int, 4>> ranges;
    std::vector<bool> changes;
    bool any_context = false;
    bool last_kept = false;
    // Current line numbers on each side: a '-' line is named by its old number, a '+' line by its
    // new one.
    int old_no = 0;
    int new_no = 0;
    for (std::string line; std::getline(input, line);) {
        if (line.starts_with("@@")) {
            const PatchHeader h = header_of(line);
            old_no = h.old_start;
            new_no = h.new_start;
            hunks.emplace_back();
            ranges.push_back({h.old_start, 0, h.new_start, 0});
            changes.push_back(false);
            continue;
        }
        // Lines before the first hunk header form the file header.
        if (hunks.empty()) {
            header += line + "\n";
            continue;
        }
        std::string& body = hunks.back();
        auto& range = ranges.back();
        // Appends the line with the given origin and counts it: context on both sides, '-' on the
        // old side only, '+' on the new side only.
        const auto keep = [&](char origin) {
            body += origin + line.substr(1) + "\n";
            range[1] += origin != '+';
            range[3] += origin != '-';
            any_context = any_context || origin == ' ';
            changes.back() = changes.back() || origin != ' ';
            last_kept = true;
        };
        const char origin = line.front();
        if (origin == '\\') {
            if (last_kept)
                body += line + "\n";
        } else if (origin == ' ') {
            keep(' ');
            ++old_no;
            ++new_no;
        } else {
            const bool is_named =
                named.contains(origin + std::to_string(origin == '-' ? old_no++ : new_no++));
            // Example, forward with "-5, -7, +6, +8" over a block -5..-7 +5..+8: -5 and -7 stay,
            // -6 becomes context, +5 and +7 are dropped, and +6 and +8 stay. In reverse, an
            // unnamed '-' is dropped and an unnamed '+' becomes context.
            const bool moving_side = (origin == '+') != reverse; // forward: '+' drops, '-' stays
            if (is_named)
                keep(origin);
            else if (moving_side)
                last_kept = false;
            else
                keep(' ');
        }
    }
    // A creation or deletion that keeps any context line only partly moves the file. Like a
    // rename, its header is then replaced by a plain change of path.
    const bool creation_or_deletion = header.find("/dev/null") != std::string::npos;
    if (header.find("rename from") != std::string::npos || (creation_or_deletion && any_context))
        header =
            "diff --git a/" + path + " b/" + path + "\n--- a/" + path + "\n+++ b/" + path + "\n";
    std::string edited = header;
    for (size_t h = 0; h < hunks.size(); ++h) {
        auto [old_start, old_count, new_start, new_count] = ranges[h];
        // git drops a hunk left with nothing to change (and refuses it in a patch).
        if (old_count == new_count && !changes[h])
            continue;
        // A side that had no lines starts at 0 in git's header, and once context gives it a count
        // it must start at 1. Example: unstaging "+2" of a new three-line file turns +1 and +3
        // into context, so "-0,0" becomes "-1,2".
        old_start = old_count > 0 ? std::max(old_start, 1) : old_start;
        new_start = new_count > 0 ? std::max(new_start, 1) : new_start;
        edited += "@@ -" + std::to_string(old_start) + "," + std::to_string(old_count) + " +" +
                  std::to_string(new_start) + "," + std::to_string(new_count) + " @@\n" + hunks[h];
    }
    return edited;
}

// The file's patch as git prints it for the move; an untracked file's as a creation.
std::string git_patch(const TestRepo& repo, const std::string& file, Move move) {
    // The cases stage nothing but the file: no path limit, so that a rename pairs both paths.
    if (move == Move::Unstage)
        return repo.git({"diff", "--cached", "-M"});
    // A file git does not track has no diff, so it is compared with /dev/null. git diff --no-index
    // exits with 1 when the files differ, hence try_git and only its output.
    if (repo.git({"ls-files", "--", file}).empty()) {
        std::string created = repo.try_git({"diff", "--no-index", "--", "/dev/null", file}).out;
        return created;
    }
    return repo.git({"diff", "--", file});
}

// What both repositories must agree on: the staged and unstaged diffs, the index entries, the
// status and every file's bytes.
std::string outcome(const TestRepo& repo) {
    return repo.git({"diff", "--cached"}) + "==\n" + repo.git({"diff"}) + "==\n" +
           index_status_and_files(repo);
}

// prepare runs before the twin is copied, so both repositories start from the state it leaves.
struct Case {
    const char* name;
    std::function<void(const TestRepo&)> prepare;
    std::string file;
    Move move;
    std::string numbers;
    // What the index (staging, unstaging) or the file (discarding) holds after the move where
    // git's own apply of the edited patch glues two lines into one; otherwise git is the judge.
    std::optional<std::string> instead_of_git;
};

std::string lines_of(int first, int last) {
    std::string text;
    for (int n = first; n <= last; ++n)
        text += "line " + std::to_string(n) + "\n";
    return text;
}

std::string crlf(const std::string& text) {
    std::string out;
    for (const char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// Twenty lines; the first and the last replaced and lines 5-7 replaced by four others: two hunks,
// the second one's new line 21 replacing old line 20.
const std::string twenty = lines_of(1, 20);
const std::string twenty_changed =
    "LINE 1\n" + lines_of(2, 4) + "five\nsix\nseven\neight\n" + lines_of(8, 19) + "LINE 20\n";

// committed makes a commit of the content, edited then writes the new text without staging it, and
// staged also adds it to the index.
void committed(const TestRepo& repo, const std::string& file, const std::string& content) {
    repo.commit_file(file, content, "base " + file);
}

void edited(const TestRepo& repo, const std::string& file, const std::string& before,
            const std::string& after) {
    committed(repo, file, before);
    repo.write(file, after);
}

void staged(const TestRepo& repo, const std::string& file, const std::string& before,
            const std::string& after) {
    edited(repo, file, before, after);
    repo.git({"add", "--", file});
}

// Each name becomes a test name. Scripts use numbers_named's syntax, with old numbers after '-'
// and new ones after '+'.
const Case cases[] = {
    {"first line's deletion alone", [](auto& r) { edited(r, "f", twenty, twenty_changed); }, "f",
     Move::Stage, "-1", std::nullopt},
    {"first line's addition alone", [](auto& r) { edited(r, "f", twenty, twenty_changed); }, "f",
     Move::Stage, "+1", std::nullopt},
    {"last line and across two hunks", [](auto& r) { edited(r, "f", twenty, twenty_changed); }, "f",
     Move::Stage, "+1, -20, +21", std::nullopt},
    {"some lines of a replaced block", [](auto& r) { edited(r, "f", twenty, twenty_changed); }, "f",
     Move::Stage, "-5, -7, +6, +8", std::nullopt},
    {"unstage across two hunks", [](auto& r) { staged(r, "f", twenty, twenty_changed); }, "f",
     Move::Unstage, "-1, +6..7, +21", std::nullopt},
    {"unstage on top of unstaged changes",
     [](auto& r) {
         staged(r, "f", twenty, twenty_changed);
         // An extra first line in the working tree shifts the unstaged diff, and it must not
         // disturb unstaging from the staged one.
         r.write("f", "top\n" + twenty_changed);
     },
     "f", Move::Unstage, "-5, +5", std::nullopt},
    {"discard across two hunks", [](auto& r) { edited(r, "f", twenty, twenty_changed); }, "f",
     Move::Discard, "-1, +5..6, -20", std::nullopt},
    {"discard with staged changes below",
     [](auto& r) {
         staged(r, "f", twenty, "zero\n" + twenty);
         r.write("f", "zero\n" + twenty_changed);
     },
     "f", Move::Discard, "+2, -6", std::nullopt},
    // The last line lacks its line feed on both sides.
    {"no line feed: the deletion alone", [](auto& r) { edited(r, "f", "a\nb\nc", "a\nb\nC"); }, "f",
     Move::Stage, "-3", std::nullopt},
    {"no line feed: both", [](auto& r) { edited(r, "f", "a\nb\nc", "a\nb\nC"); }, "f", Move::Stage,
     "-3, +3", std::nullopt},
    // git glues the kept "c" to the added "C" ("cC"): the kept line takes a line feed instead.
    {"no line feed: the addition alone", [](auto& r) { edited(r, "f", "a\nb\nc", "a\nb\nC"); }, "f",
     Move::Stage, "+3", "a\nb\nc\nC"},
    {"no line feed: discard the addition", [](auto& r) { edited(r, "f", "a\nb\nc", "a\nb\nC"); },
     "f", Move::Discard, "+3", std::nullopt},
    // git glues here as well when the deletion is discarded and the addition kept.
    {"no line feed: discard the deletion", [](auto& r) { edited(r, "f", "a\nb\nc", "a\nb\nC"); },
     "f", Move::Discard, "-3", "a\nb\nc\nC"},
    // Only the new side lacks it, then only the old side.
    {"new side lacks the line feed", [](auto& r) { edited(r, "f", "a\nb\n", "a\nb\nc"); }, "f",
     Move::Stage, "+3", std::nullopt},
    {"old side lacks it, line added after",
     [](auto& r) { edited(r, "f", "a\nb\nc", "a\nb\nc\nd\n"); }, "f", Move::Stage, "+4",
     "a\nb\nc\nd\n"},
    {"old side lacks it, its line feed alone",
     [](auto& r) { edited(r, "f", "a\nb\nc", "a\nb\nc\nd\n"); }, "f", Move::Stage, "-3, +3",
     std::nullopt},
    {"unstage, old side lacks it", [](auto& r) { staged(r, "f", "a\nb\nc", "a\nb\nc\nd\n"); }, "f",
     Move::Unstage, "+4", std::nullopt},
    {"CRLF kept as part of each line",
     [](auto& r) { edited(r, "f", crlf(twenty), crlf(twenty_changed)); }, "f", Move::Stage,
     "-5, +6, +21", std::nullopt},
    {"CRLF discarded", [](auto& r) { edited(r, "f", crlf(twenty), crlf(twenty_changed)); }, "f",
     Move::Discard, "-1, +7", std::nullopt},
    {"CRLF, no line ending at the end",
     [](auto& r) { edited(r, "f", crlf("a\nb\nc"), crlf("a\nb\nC")); }, "f", Move::Stage, "+3",
     crlf("a\nb\nc\nC")},
    {"autocrlf: staged from the working tree's CRLF",
     [](auto& r) {
         r.git({"config", "core.autocrlf", "true"});
         edited(r, "f", twenty, crlf(twenty_changed));
     },
     "f", Move::Stage, "+1, -7", std::nullopt},
    {"autocrlf: discard writes CRLF",
     [](auto& r) {
         r.git({"config", "core.autocrlf", "true"});
         edited(r, "f", twenty, crlf(twenty_changed));
     },
     "f", Move::Discard, "-1, +5..6", std::nullopt},
    {"untracked file: some lines",
     [](auto& r) {
         r.write("dir/new.sh", "one\ntwo\nthree\n");
         // The executable mode belongs to the created file, so both repositories must record it
         // the same way.
         ASSERT_EQ(::chmod((r.path() / "dir/new.sh").c_str(), 0755), 0);
     },
     "dir/new.sh", Move::Stage, "+1, +3", std::nullopt},
    {"added file: some lines unstaged",
     [](auto& r) {
         r.write("new.txt", "one\ntwo\nthree\n");
         r.git({"add", "new.txt"});
     },
     "new.txt", Move::Unstage, "+2", std::nullopt},
    {"added file: every line unstaged",
     [](auto& r) {
         r.write("new.txt", "one\ntwo\nthree\n");
         r.git({"add", "new.txt"});
     },
     "new.txt", Move::Unstage, "+1..3", std::nullopt},
    {"deleted file: some lines staged",
     [](auto& r) {
         committed(r, "gone.txt", "one\ntwo\nthree\n");
         r.remove("gone.txt");
     },
     "gone.txt", Move::Stage, "-2", std::nullopt},
    {"deleted file: every line staged",
     [](auto& r) {
         committed(r, "gone.txt", "one\ntwo\nthree\n");
         r.remove("gone.txt");
     },
     "gone.txt", Move::Stage, "-1..3", std::nullopt},
    {"staged rename unstaged line by line",
     [](auto& r) {
         // The staged diff pairs old.txt with moved.txt. edited_patch turns git's side into a
         // change of moved.txt in place, and the outcomes must still agree.
         committed(r, "old.txt", twenty);
         r.git({"mv", "old.txt", "moved.txt"});
         r.write("moved.txt", twenty_changed);
         r.git({"add", "moved.txt"});
     },
     "moved.txt", Move::Unstage, "-1, +21", std::nullopt},
};

// Lets gtest print a case by its name, not its bytes, when a test fails.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class LineMoves : public ::testing::TestWithParam<Case> {};

TEST_P(LineMoves, DoWhatGitDoesWithTheHandEditedPatch) {
    const Case& c = GetParam();
    const TestRepo repo = testing::local::repo_with_identity("lines");
    c.prepare(repo);
    // The twin is made after prepare, so both start from the same index, files and history.
    const TestRepo twin = twin_of(repo);

    const Status moved = move_lines(repo, c.file, c.move, c.numbers);
    ASSERT_TRUE(moved) << moved.error().full_text();

    // git's patch comes from the twin, where nothing has moved yet. Staging edits it forward,
    // while unstaging and discarding edit it in reverse.
    const std::string patch = edited_patch(git_patch(twin, c.file, c.move), c.file,
                                           numbers_named(c.numbers), c.move != Move::Stage);
    // Written inside .git, outside the working tree, so the patch file is not among the files
    // compared.
    twin.write(".git/edited.patch", patch);
    // --cached applies the patch to the index only, which discard does not want because it changes
    // the working tree. -R reverses the patch for unstage and discard.
    std::vector<std::string> apply = {"apply"};
    if (c.move != Move::Discard)
        apply.push_back("--cached");
    if (c.move != Move::Stage)
        apply.push_back("-R");
    apply.push_back(".git/edited.patch");
    const auto applied = twin.try_git(apply);
    // Where git would glue lines, its result is not compared; instead the moved repository's index
    // or file is checked against the expected text.
    if (c.instead_of_git) {
        EXPECT_EQ(c.move == Move::Discard ? repo.read(c.file) : repo.git({"show", ":" + c.file}),
                  *c.instead_of_git);
        return;
    }
    ASSERT_EQ(applied.status, 0) << applied.out << patch;
    EXPECT_EQ(outcome(repo), outcome(twin)) << patch;
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_'.
INSTANTIATE_TEST_SUITE_P(AgainstGit, LineMoves, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

// Every refusal writes nothing: index, status, files and references stay.
class LineRefusals : public ::testing::Test {
  protected:
    // The target must have been built. The operation must then fail with a message containing
    // failure and leave the repository state as it was.
    void expect_refused(const Result<LinesTarget>& target, Move move, const std::string& failure) {
        ASSERT_TRUE(target) << target.error().full_text();
        const std::string before = repository_state(repo);
        const Status result = run(path_of(repo), *target, move);
        ASSERT_FALSE(result);
        EXPECT_NE(result.error().full_text().find(failure), std::string::npos)
            << result.error().full_text();
        EXPECT_EQ(repository_state(repo), before);
    }

    TestRepo repo = testing::local::repo_with_identity("line-refusals");
};

TEST_F(LineRefusals, AHunkChangedSinceItWasShown) {
    edited(repo, "f", twenty, twenty_changed);
    repo.git({"add", "f"});
    const auto staged_target = target_of(repo, "f", Move::Unstage, "+1");
    repo.git({"reset", "-q"});
    const auto unstaged_target = target_of(repo, "f", Move::Stage, "+1");
    // A new first line is staged and a different one written on top, so neither the staged nor the
    // unstaged hunk 0 is the hunk the targets were taken from.
    repo.write("f", "LINE 0\n" + twenty_changed);
    repo.git({"add", "f"});
    repo.write("f", "LINE 00\n" + twenty_changed);
    for (const Move move : {Move::Stage, Move::Discard})
        expect_refused(unstaged_target, move, "f changed since it was shown");
    expect_refused(staged_target, Move::Unstage, "f changed since it was shown");
}

TEST_F(LineRefusals, ContextLinesAloneAreNoSelection) {
    edited(repo, "f", twenty, twenty_changed);
    const FileDiff diff = window_diff(repo, "f", false);
    const size_t header = diff.hunks.at(0).start; // the hunk's lines: -1 +1 then context
    ASSERT_EQ(diff.lines.at(header + 3).kind, DiffLineKind::Context);
    // None of the three selected lines is added or deleted, so lines_target refuses before any
    // target exists.
    EXPECT_EQ(failure_text(lines_target(diff, {0, header, header + 3})),
              "no added or deleted line of f is selected");
    auto target = lines_target(diff, {header + 1});
    ASSERT_TRUE(target) << target.error().full_text();
    // Pointing the built target at position 3 of hunk 0, a context line, is caught by the
    // operation itself.
    target->hunks[0].lines = {3};
    expect_refused(target, Move::Stage, "line 3 of hunk 0 of f is no added or deleted line");
    // With no hunks left, the target selects nothing.
    target->hunks.clear();
    expect_refused(target, Move::Stage, "no changed line of f is selected");
}

// A binary file shows no lines; a submodule or a type change has lines but none to move alone.
TEST_F(LineRefusals, NoLinesOfABinaryFileASubmoduleOrATypeChange) {
    edited(repo, "f", twenty, twenty_changed);
    const auto text_target = target_of(repo, "f", Move::Stage, "+1");
    ASSERT_TRUE(text_target);
    committed(repo, "blob.bin", std::string("\0\1\2", 3));
    repo.write("blob.bin", std::string("\0\1\3", 3));
    // The text target is reused under the binary file's name, and the binary diff has no hunk 0 to
    // match it.
    LinesTarget binary = *text_target;
    binary.path = "blob.bin";
    expect_refused(binary, Move::Stage, "hunk 0 not found for blob.bin");

    committed(repo, "kind", "target\n");
    // Replacing the file with a symbolic link gives a type change.
    repo.remove("kind");
    std::filesystem::create_symlink("target", repo.path() / "kind");
    expect_refused(target_of(repo, "kind", Move::Stage, "+1"), Move::Stage,
                   "a submodule or a type change has no lines to move alone");

    const TestRepo sub = TestRepo::at(repo.path() / "sub");
    std::filesystem::create_directories(sub.path());
    sub.git({"init", "-q"});
    const std::string first = sub.commit_empty("first");
    // A gitlink entry at the sub repository's first commit; a second commit there then shows sub
    // as changed.
    repo.git({"update-index", "--add", "--cacheinfo", "160000," + first + ",sub"});
    repo.git({"commit", "-q", "-m", "submodule"});
    sub.commit_empty("second");
    expect_refused(target_of(repo, "sub", Move::Stage, "+1"), Move::Stage,
                   "a submodule or a type change has no lines to move alone");
}

TEST_F(LineRefusals, AHeldIndexLock) {
    edited(repo, "f", twenty, twenty_changed);
    const auto unstaged_target = target_of(repo, "f", Move::Stage, "+1");
    repo.git({"add", "f"});
    const auto staged_target = target_of(repo, "f", Move::Unstage, "+1");
    // Setting the index back to the committed text and the file to its change makes
    // unstaged_target current again, so only the lock can refuse.
    repo.write("f", twenty);
    repo.git({"add", "f"});
    repo.write("f", twenty_changed);
    repo.write(".git/index.lock", "");
    for (const Move move : {Move::Stage, Move::Discard})
        expect_refused(unstaged_target, move, "index.lock");
    // With the lock gone, the full change is staged again so that staged_target matches, and then
    // the lock is put back for the unstage.
    repo.remove(".git/index.lock");
    repo.git({"add", "f"});
    repo.write(".git/index.lock", "");
    expect_refused(staged_target, Move::Unstage, "index.lock");
}

} // namespace
} // namespace git_client
