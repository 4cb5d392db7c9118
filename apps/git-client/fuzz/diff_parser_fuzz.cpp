// The diff parser on any text: hunks lie within the lines in order, every line belongs to a hunk
// that exists, line numbers advance one by one inside a hunk, and each kept line is the input
// line it came from.
#include "fuzz_support.hpp"
#include "repo/diff_parser.hpp"

using namespace git_client;
using fuzz::require;

namespace {

std::string_view prefix_of(DiffLineKind kind) {
    return kind == DiffLineKind::Added ? "+" : kind == DiffLineKind::Deleted ? "-" : "";
}

} // namespace
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::text_of(data, size);
    const FileDiff diff = parse("dir/file.cpp", "cpp", text);

    uint64_t previous_end = 0;
    for (size_t h = 0; h < diff.hunks.size(); ++h) {
        const DiffHunk& hunk = diff.hunks[h];
        require(hunk.start >= previous_end && hunk.start < hunk.end &&
                hunk.end <= diff.lines.size());
        require(hunk.old_start >= 1 && hunk.new_start >= 1);
        require(diff.lines[hunk.start].kind == DiffLineKind::HunkHeader &&
                diff.lines[hunk.start].hunk == h);
        previous_end = hunk.end;
    }

    // The input's lines, as the parser splits them, of which the kept ones appear in order.
    std::vector<std::string_view> input_lines = fuzz::pieces_of(text, "\n");
    if (!text.empty() && text.back() == '\n')
        input_lines.pop_back();
    if (text.empty())
        input_lines.clear();
    size_t next_input = 0;
    uint32_t added = 0;
    uint32_t deleted = 0;
    for (const DiffLine& line : diff.lines) {
        require(diff.hunks.empty() ? line.hunk == 0 : line.hunk < diff.hunks.size());
        const std::string original = std::string(prefix_of(line.kind)) + line.text;
        bool found = false;
        while (!found && next_input < input_lines.size()) {
            // A carriage return is dropped only before a line feed.
            const bool fed = next_input + 1 < input_lines.size() || text.back() == '\n';
            std::string_view candidate = input_lines[next_input++];
            if (fed && candidate.ends_with('\r'))
                candidate.remove_suffix(1);
            found = candidate == original ||
                    (line.kind == DiffLineKind::Context && candidate == " " + line.text);
        }
        require(found);
        added += line.kind == DiffLineKind::Added;
        deleted += line.kind == DiffLineKind::Deleted;
        const bool numbered =
            line.kind != DiffLineKind::HunkHeader && line.kind != DiffLineKind::FileHeader;
        require(numbered || (!line.old_no && !line.new_no));
    }
    require(added_count(diff) == added && deleted_count(diff) == deleted);

    // Inside a hunk the old and new numbers step by one from the hunk's starts.
    for (const DiffHunk& hunk : diff.hunks) {
        uint32_t old_no = hunk.old_start;
        uint32_t new_no = hunk.new_start;
        for (uint64_t i = hunk.start + 1; i < hunk.end; ++i) {
            const DiffLine& line = diff.lines[i];
            if (line.old_no) {
                require(*line.old_no == old_no);
                ++old_no;
            }
            if (line.new_no) {
                require(*line.new_no == new_no);
                ++new_no;
            }
        }
    }
    return 0;
}
