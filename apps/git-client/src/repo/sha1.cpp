/*
 * Computes SHA-1 over bytes given piece by piece. Sha1 gathers input into 64-byte blocks and hands
 * whole blocks to a compression function chosen once per process: the SHA instructions on x86-64
 * processors that report them, and a portable loop otherwise. update compresses blocks as they
 * fill and keeps any remainder in pending_. finish pads that remainder with 0x80, zeros and the
 * bit length, compresses the last one or two blocks, and writes the five state words big-endian.
 * Both compression functions share the same state layout, so either can serve a hasher.
 */
#include "repo/sha1.hpp"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace git_client {
namespace {

using Compress = void (*)(uint32_t state[5], const uint8_t* blocks, size_t count);

uint32_t rotl(uint32_t value, int bits) {
    // `bits` must lie in 1..31, because a shift by 32 is undefined. The callers use 1, 5 and 30.
    return (value << bits) | (value >> (32 - bits));
}

uint32_t load_be32(const uint8_t* p) {
    // Big-endian: bytes 01 02 03 04 give 0x01020304.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void compress_portable(uint32_t state[5], const uint8_t* blocks, size_t count) {
    for (; count > 0; --count, blocks += 64) {
        uint32_t w[80];
        for (int t = 0; t < 16; ++t)
            w[t] = load_be32(blocks + 4 * t);
        // Each later word mixes four earlier ones, rotated by one bit, up to the 80 that the
        // rounds consume.
        for (int t = 16; t < 80; ++t)
            w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        for (int t = 0; t < 80; ++t) {
            uint32_t f, k;
            if (t < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (t < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (t < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const uint32_t next = rotl(a, 5) + f + e + k + w[t];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = next;
        }
        // The block's result is added to the incoming state, not stored over it, so blocks chain.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
    }
}

#if defined(__x86_64__)

#define SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

// Four rounds; the round function is an immediate operand, hence the switch.
SHA_TARGET __m128i four_rounds(__m128i abcd, __m128i e_plus_w, int quad) {
    // Groups 0 to 4 use round function 0, groups 5 to 9 use function 1, and so on: group 7 gives 7
    // / 5 = 1.
    switch (quad / 5) {
    case 0:
        return _mm_sha1rnds4_epu32(abcd, e_plus_w, 0);
    case 1:
        return _mm_sha1rnds4_epu32(abcd, e_plus_w, 1);
    case 2:
        return _mm_sha1rnds4_epu32(abcd, e_plus_w, 2);
    default:
        return _mm_sha1rnds4_epu32(abcd, e_plus_w, 3);
    }
}

// The 80 rounds as 20 groups of four: message words W[4i..4i+3] are quad i, kept in a ring of
// four registers; quad i+1 is scheduled from quads i-3..i as soon as quad i is known.
SHA_TARGET void compress_sha_ni(uint32_t state[5], const uint8_t* blocks, size_t count) {
    // Reverses all 16 bytes of a load. Each 32-bit word becomes big-endian, and the four words
    // land in reversed lane order, which is the order the SHA instructions take.
    const __m128i byte_swap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
    for (; count > 0; --count, blocks += 64) {
        const __m128i abcd_saved = abcd;
        const __m128i e_saved = e;
        __m128i quad[4];
        for (int i = 0; i < 4; ++i)
            quad[i] = _mm_shuffle_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)), byte_swap);
        __m128i before_previous = abcd; // ABCD at the start of the previous group
        for (int i = 0; i < 20; ++i) {
            // Only the first group adds E directly. Each later group derives E from ABCD as it
            // stood at the start of the group before the previous one.
            const __m128i e_plus_w = i == 0 ? _mm_add_epi32(e, quad[0])
                                            : _mm_sha1nexte_epu32(before_previous, quad[i % 4]);
            before_previous = abcd;
            abcd = four_rounds(abcd, e_plus_w, i);
            // Schedules quads 4 to 19. At i = 3, quad 4 is built from quads 0 to 3, and at i = 18
            // quad 19 is built. Group 19 needs nothing further.
            if (i >= 3 && i < 19) {
                const __m128i mixed = _mm_xor_si128(
                    _mm_sha1msg1_epu32(quad[(i - 3) % 4], quad[(i - 2) % 4]), quad[(i - 1) % 4]);
                quad[(i + 1) % 4] = _mm_sha1msg2_epu32(mixed, quad[i % 4]);
            }
        }
        // E for the next block comes from the last group's starting ABCD plus the block's saved E.
        e = _mm_sha1nexte_epu32(before_previous, e_saved);
        abcd = _mm_add_epi32(abcd, abcd_saved);
    }
    // Undoes the lane reversal on the way out. E is read from lane 3, where it was kept.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<uint32_t>(_mm_extract_epi32(e, 3));
}

bool has_sha_instructions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    // CPUID leaf 1 reports SSSE3 in ECX bit 9 and SSE4.1 in ECX bit 19. Leaf 7 reports the SHA
    // extensions in EBX bit 29.
    const bool ssse3 = c & (1u << 9), sse41 = c & (1u << 19);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return ssse3 && sse41 && (b & (1u << 29));
}

Compress fastest_compress() {
    // The function-local static runs the CPUID check once, with thread-safe initialisation.
    static const Compress chosen = has_sha_instructions() ? compress_sha_ni : compress_portable;
    return chosen;
}

#else

Compress fastest_compress() {
    return compress_portable;
}

#endif

} // namespace

Sha1::Sha1() : Sha1(fastest_compress()) {}

Sha1::Sha1(Compress compress)
    : compress_(compress), state_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0} {}

void Sha1::update(std::span<const uint8_t> bytes) {
    // Counts every byte, including those left pending, for the length that finish writes.
    total_ += bytes.size();
    if (pending_size_ > 0) {
        // Tops up the partial block first. Holding 10 bytes and given 100, it takes 54 and
        // compresses one block; the other 46 become the new remainder below.
        const size_t take = std::min(bytes.size(), sizeof pending_ - pending_size_);
        std::memcpy(pending_ + pending_size_, bytes.data(), take);
        pending_size_ += take;
        bytes = bytes.subspan(take);
        if (pending_size_ < sizeof pending_)
            return;
        compress_(state_, pending_, 1);
        pending_size_ = 0;
    }
    const size_t whole = bytes.size() / 64;
    // With fewer than 64 bytes left, `whole` is 0 and the compression loop does nothing.
    compress_(state_, bytes.data(), whole);
    pending_size_ = bytes.size() - whole * 64;
    if (pending_size_ > 0)
        std::memcpy(pending_, bytes.data() + whole * 64, pending_size_);
}

Sha1Digest Sha1::finish() {
    uint8_t tail[128] = {};
    std::memcpy(tail, pending_, pending_size_);
    tail[pending_size_] = 0x80;
    // The last block needs room for 0x80 plus 8 length bytes. 55 pending bytes fit in one block,
    // while 56 need two.
    const size_t tail_size = pending_size_ + 9 <= 64 ? 64 : 128;
    // The bit count is taken modulo 2^64 and stored big-endian in the last eight bytes.
    const uint64_t bits = total_ * 8;
    for (int i = 0; i < 8; ++i)
        tail[tail_size - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    compress_(state_, tail, tail_size / 64);

    // Each state word goes out most significant byte first.
    Sha1Digest out;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = static_cast<uint8_t>(state_[i] >> (24 - 8 * j));
    return out;
}

Sha1Digest sha1(std::span<const uint8_t> bytes) {
    Sha1 hasher;
    hasher.update(bytes);
    return hasher.finish();
}

Sha1Digest sha1_portable(std::span<const uint8_t> bytes) {
    // Fixes the portable compression, whatever the processor offers.
    Sha1 hasher(compress_portable);
    hasher.update(bytes);
    return hasher.finish();
}

} // namespace git_client
