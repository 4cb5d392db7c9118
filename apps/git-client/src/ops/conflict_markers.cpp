/*
 * Scans text line by line for git's conflict markers and applies that scan to a working-tree file.
 * text_has_conflict_markers cuts the text after each line feed, keeping the feed on the line, and
 * begins_marker tests each piece.
 */
#include "ops/conflict_markers.hpp"

#include "ops/repository_scope.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace git_client {
namespace {

constexpr size_t marker_size = 7;

bool begins_marker(std::string_view line) {
    constexpr std::array<char, 3> marker_chars = {'<', '=', '>'};
    // A marker needs seven repeats of one of these characters. "<<<<<<<<" fails below because its
    // eighth character is not white space, and "<<<<<<" is too short.
    if (line.size() < marker_size || std::ranges::find(marker_chars, line[0]) == marker_chars.end())
        return false;
    if (line.substr(0, marker_size).find_first_not_of(line[0]) != std::string_view::npos)
        return false;
    if (line.size() == marker_size)
        return true;
    const char after = line[marker_size];
    return after == ' ' || after == '\t' || after == '\r' || after == '\n';
}

} // namespace

bool text_has_conflict_markers(std::string_view text) {
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        const size_t stop = end == std::string_view::npos ? text.size() : end + 1;
        if (begins_marker(text.substr(start, stop - start)))
            return true;
        start = stop;
    }
    return false;
}

bool has_conflict_markers(const std::string& repo_path, const std::string& path) {
    const Result<bool> found =
        with_repository(repo_path, [&](git_repository* repo) -> Result<bool> {
            const char* workdir = git_repository_workdir(repo);
            // A bare repository has no working tree, so there is no file to hold markers.
            if (!workdir)
                return false;
            // An unopenable file reads as empty text, so it has no markers; a failure to open the
            // repository also gives false through value_or.
            std::ifstream file(std::filesystem::path(workdir) / path, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(file),
                                   std::istreambuf_iterator<char>()};
            return text_has_conflict_markers(text);
        });
    return found.value_or(false);
}

} // namespace git_client
