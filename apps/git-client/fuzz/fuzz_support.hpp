// What several fuzzers share: the input as text and as pieces, and a private scratch directory
// for the readers that take a file rather than bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace git_client::fuzz {

// What must hold for every input; a breach is a finding.
inline void require(bool holds) {
    if (!holds)
        __builtin_trap();
}

[[nodiscard]] inline std::string_view text_of(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at every occurrence of `separator` (which no piece contains).
[[nodiscard]] std::vector<std::string_view> pieces_of(std::string_view input,
                                                      std::string_view separator);

// A directory of this process's own, emptied when the process ends.
[[nodiscard]] const std::filesystem::path& scratch_directory();

void write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// git's binary files end in a SHA-1 of everything before it; without setting it the fuzzer would
// never get past the check. Nothing changes in a file shorter than the checksum.
void set_trailing_checksum(std::vector<uint8_t>& file);

} // namespace git_client::fuzz
