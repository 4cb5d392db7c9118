/*
 * Hashes bytes with SipHash-1-3 and reduces the hash of a text to one of six indices. Four state
 * words are seeded from the two keys. Each whole little-endian 8-byte word is mixed in with one
 * round, then a last word that carries the leftover bytes and the length, and three more rounds
 * finish.
 */
#include "ui/changes/commit_box_siphash.hpp"

#include <bit>
#include <vector>

namespace git_client::ui {
namespace {

struct SipState {
    uint64_t v0;
    uint64_t v1;
    uint64_t v2;
    uint64_t v3;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    void compress(uint64_t word) {
        v3 ^= word;
        round();
        v0 ^= word;
    }
};

// Little-endian word of up to 8 bytes.
uint64_t load_le(std::span<const uint8_t> bytes) {
    uint64_t word = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        word |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return word;
}

} // namespace

uint64_t siphash_1_3(uint64_t key0, uint64_t key1, std::span<const uint8_t> bytes) {
    SipState s{key0 ^ 0x736f6d6570736575ULL, key1 ^ 0x646f72616e646f6dULL,
               key0 ^ 0x6c7967656e657261ULL, key1 ^ 0x7465646279746573ULL};
    const size_t whole = bytes.size() / 8 * 8;
    for (size_t at = 0; at < whole; at += 8)
        s.compress(load_le(bytes.subspan(at, 8)));
    // For 11 bytes `whole` is 8, so the last 3 bytes fill the word's low end and 11 goes in its
    // top byte; inputs that differ only by trailing zero bytes still hash apart.
    s.compress(load_le(bytes.subspan(whole)) | static_cast<uint64_t>(bytes.size()) << 56);
    s.v2 ^= 0xff;
    for (int i = 0; i < 3; ++i)
        s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

size_t categorical_index(std::string_view text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0xFF);
    return static_cast<size_t>(siphash_1_3(0, 0, bytes) % 6);
}

} // namespace git_client::ui
