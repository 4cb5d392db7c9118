// SipHash-1-3 (one compression round, three finalisation rounds), and the colour-by-hash choice
// of the commit box's avatar built on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace git_client::ui {

[[nodiscard]] uint64_t siphash_1_3(uint64_t key0, uint64_t key1, std::span<const uint8_t> bytes);

// Which of the theme's six categorical colours stands for a text: SipHash-1-3 with both keys 0
// over the text's bytes followed by one byte 0xFF, modulo 6. Fixed keys keep a person's colour
// the same across runs and machines.
[[nodiscard]] size_t categorical_index(std::string_view text);

} // namespace git_client::ui
