// SHA-1 of a byte range, for the trailing checksums of git's binary files (commit-graph layers).
// libcrypto's, which uses the processor's SHA instructions: a large graph is hashed on every load.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace git_client {

using Sha1Digest = std::array<uint8_t, 20>;

// Incremental form, for input read piece by piece.
class Sha1 {
  public:
    Sha1();
    ~Sha1();
    Sha1(Sha1&&) noexcept;
    Sha1& operator=(Sha1&&) noexcept;

    void update(std::span<const uint8_t> bytes);
    [[nodiscard]] Sha1Digest finish();

  private:
    struct Context;
    std::unique_ptr<Context> context_;
};

[[nodiscard]] Sha1Digest sha1(std::span<const uint8_t> bytes);

} // namespace git_client
