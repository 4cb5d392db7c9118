// SHA-1 of a byte range, for the trailing checksums of git's commit-graph files. Uses the
// processor's SHA instructions when it has them: a large graph file is hashed on every load.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace git_client {

using Sha1Digest = std::array<uint8_t, 20>;

// Incremental form, for input read piece by piece.
class Sha1 {
  public:
    Sha1();
    void update(std::span<const uint8_t> bytes);
    [[nodiscard]] Sha1Digest finish();

  private:
    using Compress = void (*)(uint32_t state[5], const uint8_t* blocks, size_t count);
    friend Sha1Digest sha1_portable(std::span<const uint8_t> bytes);
    explicit Sha1(Compress compress);

    Compress compress_;
    uint32_t state_[5];
    uint8_t pending_[64];
    size_t pending_size_ = 0;
    uint64_t total_ = 0;
};

[[nodiscard]] Sha1Digest sha1(std::span<const uint8_t> bytes);

// The portable computation alone, so that tests can compare both paths on any machine.
[[nodiscard]] Sha1Digest sha1_portable(std::span<const uint8_t> bytes);

} // namespace git_client
