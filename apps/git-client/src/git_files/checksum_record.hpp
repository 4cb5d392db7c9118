// Files whose trailing checksum has been verified, remembered between runs, so that a long
// history's commit-graph is hashed once rather than on every load. git replaces such a file
// instead of rewriting it in place, so a file with a remembered identity (device, inode, size,
// modification and change times) and the same trailing checksum is the file that was verified.
// A file changed shortly before it is verified is not remembered: a rewrite within the same
// timestamp tick would leave its times as they were.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace git_client {

class ChecksumRecord {
  public:
    // How long a file must have been left alone before it is remembered.
    static constexpr std::chrono::seconds default_settle{2};

    // The record kept in `file`, which may not exist yet; an unreadable one is empty.
    explicit ChecksumRecord(std::filesystem::path file,
                            std::chrono::nanoseconds settle = default_settle);
    // The record in the user's cache directory; nothing when there is no home to keep it in.
    [[nodiscard]] static std::optional<ChecksumRecord> in_user_cache();

    [[nodiscard]] bool contains(const struct stat& file, std::span<const uint8_t> checksum) const;
    // Remembers a file just verified, unless it changed too recently.
    void remember(const struct stat& file, std::span<const uint8_t> checksum);
    // Writes the record when something was remembered. A failure is ignored: at worst the next
    // load verifies again.
    void save() const;

  private:
    [[nodiscard]] static std::string key_of(const struct stat& file,
                                            std::span<const uint8_t> checksum);

    std::filesystem::path file_;
    std::chrono::nanoseconds settle_;
    std::vector<std::string> keys_; // the oldest first
    bool changed_ = false;
};

} // namespace git_client
