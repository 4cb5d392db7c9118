#include "repo/diff_producer.hpp"

#include "core/git_handles.hpp"
#include "core/text.hpp"
#include "repo/diff_parser.hpp"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace git_client {
namespace {

// The delta's new-side path, or its old-side path when there is no new-side one (raw bytes).
std::string_view raw_path_of(const git_diff_delta* delta) {
    if (!delta)
        return {};
    const char* path = delta->new_file.path ? delta->new_file.path : delta->old_file.path;
    return path ? std::string_view(path) : std::string_view();
}

bool is_ascii(std::string_view bytes) {
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// Collects the printed patch per path. Consecutive lines almost always belong to the same delta,
// so the text of the last path is remembered instead of converting and looking up every time.
struct Collector {
    PatchTexts texts;
    std::string last_raw_path;
    bool has_last = false;
    std::string* current = nullptr; // null when the last path is ignored

    std::string* text_for(const git_diff_delta* delta) {
        const std::string_view raw = raw_path_of(delta);
        if (has_last && raw == last_raw_path)
            return current;
        has_last = true;
        last_raw_path.assign(raw);
        current = nullptr;
        if (!raw.empty()) {
            std::string path = to_utf8_lossy(raw);
            if (!path.empty())
                current = &texts[std::move(path)];
        }
        return current;
    }
};

// Appends a printed line with its prefix; file and hunk headers and end-of-file notes come
// with their own text.
void append_line(std::string& text, const git_diff_line& line) {
    switch (line.origin) {
    case GIT_DIFF_LINE_ADDITION:
        text.push_back('+');
        break;
    case GIT_DIFF_LINE_DELETION:
        text.push_back('-');
        break;
    case GIT_DIFF_LINE_FILE_HDR:
    case GIT_DIFF_LINE_HUNK_HDR:
    case GIT_DIFF_LINE_BINARY:
    case GIT_DIFF_LINE_CONTEXT_EOFNL:
    case GIT_DIFF_LINE_ADD_EOFNL:
    case GIT_DIFF_LINE_DEL_EOFNL:
        break;
    default:
        text.push_back(' ');
        break;
    }
    if (line.content && line.content_len > 0) {
        const std::string_view content(line.content, line.content_len);
        // Content that is not valid UTF-8 is shown as an empty line: its prefix and its line
        // feed stay, so that it does not run into the next line and shift every later number.
        if (is_ascii(content) || is_valid_utf8(content))
            text.append(content);
        else if (content.back() == '\n')
            text.push_back('\n');
    }
}

int collect_line(const git_diff_delta* delta, const git_diff_hunk* /*hunk*/,
                 const git_diff_line* line, void* payload) {
    auto& collector = *static_cast<Collector*>(payload);
    if (std::string* text = collector.text_for(delta); text && line)
        append_line(*text, *line);
    return 0;
}

// The hunks of a plain patch, whose header is printed by its maker.
int collect_hunk_line(const git_diff_delta* /*delta*/, const git_diff_hunk* /*hunk*/,
                      const git_diff_line* line, void* payload) {
    if (line && line->origin != GIT_DIFF_LINE_FILE_HDR)
        append_line(*static_cast<std::string*>(payload), *line);
    return 0;
}

void print_plain(const git_diff_delta* delta, const PlainPatch& patch, Collector& collector) {
    std::string& text = collector.texts[to_utf8_lossy(raw_path_of(delta))];
    text += patch.header;
    (void)git_patch_print(patch.hunks.get(), collect_hunk_line, &text);
}

// First entry per path, in list order; `more` is consulted only for paths `first` lacks.
using EntryIndex = std::unordered_map<std::string_view, ChangeEntry*>;

void index_entries(EntryIndex& index, std::vector<ChangeEntry>& entries) {
    for (ChangeEntry& entry : entries)
        index.emplace(entry.path, &entry);
}

} // namespace

PatchTexts print_patches(git_diff* diff, const LeftOut* left_out, PlainPatchPrinter* plain) {
    if (!diff)
        return {};
    Collector collector;
    const size_t delta_count = git_diff_num_deltas(diff);
    collector.texts.reserve(delta_count);
    // A failing print keeps what was printed before it.
    if ((!left_out || left_out->empty()) && !plain) {
        (void)git_diff_print(diff, GIT_DIFF_FORMAT_PATCH, collect_line, &collector);
        return std::move(collector.texts);
    }
    for (size_t i = 0; i < delta_count; ++i) {
        const git_diff_delta* delta = git_diff_get_delta(diff, i);
        if (left_out && left_out->contains(std::string(raw_path_of(delta))))
            continue;
        if (plain) {
            if (const std::optional<PlainPatch> patch = plain->patch_of(*delta)) {
                print_plain(delta, *patch, collector);
                continue;
            }
        }
        git_patch* raw = nullptr;
        if (git_patch_from_diff(&raw, diff, i) != 0 || !raw)
            continue;
        const PatchPtr patch(raw);
        (void)git_patch_print(patch.get(), collect_line, &collector);
    }
    return std::move(collector.texts);
}

std::string patch_text(git_patch* patch) {
    std::string text;
    (void)git_patch_print(
        patch,
        [](const git_diff_delta*, const git_diff_hunk*, const git_diff_line* line, void* payload) {
            if (line)
                append_line(*static_cast<std::string*>(payload), *line);
            return 0;
        },
        &text);
    return text;
}

void produce(git_diff* diff, RepoSnapshot& snapshot, DiffTable& table, bool staged,
             const LeftOut* left_out) {
    produce_from(diff, print_patches(diff, left_out), snapshot, table, staged);
}

void produce_from(git_diff* diff, PatchTexts texts, RepoSnapshot& snapshot, DiffTable& table,
                  bool staged) {
    if (!diff || texts.empty())
        return;

    // The status of the first delta of each printed path; a path with two deltas (a type change
    // printed as a deletion and an addition) is neither new nor deleted.
    std::unordered_map<std::string_view, git_delta_t> first_status;
    first_status.reserve(texts.size());
    const size_t delta_count = git_diff_num_deltas(diff);
    for (size_t i = 0; i < delta_count; ++i) {
        const std::string_view raw = raw_path_of(git_diff_get_delta(diff, i));
        if (raw.empty())
            continue;
        const auto printed = texts.find(to_utf8_lossy(raw));
        if (printed == texts.end())
            continue;
        const auto [at, first] =
            first_status.emplace(printed->first, git_diff_get_delta(diff, i)->status);
        if (!first)
            at->second = GIT_DELTA_TYPECHANGE;
    }

    std::unordered_set<std::string_view> same_commits;
    for (size_t i = 0; i < delta_count; ++i) {
        const git_diff_delta* delta = git_diff_get_delta(diff, i);
        if (delta->old_file.mode == GIT_FILEMODE_COMMIT &&
            delta->new_file.mode == GIT_FILEMODE_COMMIT &&
            git_oid_equal(&delta->old_file.id, &delta->new_file.id))
            if (const auto printed = texts.find(to_utf8_lossy(raw_path_of(delta)));
                printed != texts.end())
                same_commits.insert(printed->first);
    }

    // The change entries whose line counts this diff fills.
    EntryIndex entries;
    if (staged) {
        index_entries(entries, snapshot.staged);
    } else {
        index_entries(entries, snapshot.unstaged);
        index_entries(entries, snapshot.untracked);
    }

    // 2. Parse each text into the table.
    for (auto& [path, text] : texts) {
        FileDiff file = parse(path, language_of(path), text);
        std::string().swap(text); // the text is no longer needed
        if (const auto status = first_status.find(path); status != first_status.end()) {
            if (status->second == GIT_DELTA_ADDED || status->second == GIT_DELTA_UNTRACKED)
                file.is_new = true;
            else if (status->second == GIT_DELTA_DELETED)
                file.is_deleted = true;
            else if (status->second == GIT_DELTA_TYPECHANGE)
                file.is_new = file.is_deleted = false; // both sections' headers set them
        }
        if (const auto entry = entries.find(path); entry != entries.end()) {
            // A submodule whose commit is unchanged (only its own files are) has changed no
            // line, as git counts it, although its patch shows the commit marked dirty.
            const bool same_commit = same_commits.contains(path);
            entry->second->additions = same_commit ? 0 : added_count(file);
            entry->second->deletions = same_commit ? 0 : deleted_count(file);
        }
        table.insert_or_assign(DiffKey{path, staged}, std::move(file));
    }
}

} // namespace git_client
