/*
 * Keeps a record of verified files in a text file, one key per line, oldest first. Each key joins
 * a file's device, inode, size, nanosecond mtime and ctime with its checksum in hex. The
 * constructor loads up to kept_entries lines. remember adds a key and drops the oldest ones beyond
 * the cap, and save writes the whole list to a per-process, per-thread temporary file that is then
 * renamed over the record. Nothing reaches disk unless save is called; when two processes save,
 * the later rename replaces the earlier record.
 */
#include "git_files/checksum_record.hpp"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace git_client {
namespace {

// Enough for every repository a user works with; the oldest entries go first.
constexpr size_t kept_entries = 64;

std::chrono::nanoseconds nanoseconds_of(const timespec& time) {
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// CLOCK_REALTIME is the clock that file timestamps use, so remember compares like with like.
std::chrono::nanoseconds now() {
    timespec time{};
    clock_gettime(CLOCK_REALTIME, &time);
    return nanoseconds_of(time);
}

} // namespace

ChecksumRecord::ChecksumRecord(std::filesystem::path file, std::chrono::nanoseconds settle)
    : file_(std::move(file)), settle_(settle) {
    std::ifstream in(file_);
    // A longer file keeps only its first 64 lines. An unreadable file yields no lines at all.
    for (std::string line; std::getline(in, line) && keys_.size() < kept_entries;)
        if (!line.empty())
            keys_.push_back(std::move(line));
}

std::optional<ChecksumRecord> ChecksumRecord::in_user_cache() {
    std::filesystem::path directory;
    // Only absolute directories are used; a relative XDG_CACHE_HOME falls back to HOME.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        directory = cache;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        directory = std::filesystem::path(home) / ".cache";
    else
        return std::nullopt;
    return ChecksumRecord(directory / "git-client" / "verified-checksums");
}

std::string ChecksumRecord::key_of(const struct stat& file, std::span<const uint8_t> checksum) {
    std::string key = std::to_string(file.st_dev) + ' ' + std::to_string(file.st_ino) + ' ' +
                      std::to_string(file.st_size) + ' ' +
                      std::to_string(nanoseconds_of(file.st_mtim).count()) + ' ' +
                      std::to_string(nanoseconds_of(file.st_ctim).count()) + ' ';
    static constexpr char digits[] = "0123456789abcdef";
    for (const uint8_t byte : checksum) {
        // For the byte 0xa7, 0xa7 >> 4 = 10 gives 'a' and 0xa7 & 15 = 7 gives '7'.
        key.push_back(digits[byte >> 4]);
        key.push_back(digits[byte & 15]);
    }
    return key;
}

bool ChecksumRecord::contains(const struct stat& file, std::span<const uint8_t> checksum) const {
    return std::find(keys_.begin(), keys_.end(), key_of(file, checksum)) != keys_.end();
}

void ChecksumRecord::remember(const struct stat& file, std::span<const uint8_t> checksum) {
    const auto last_change = std::max(nanoseconds_of(file.st_mtim), nanoseconds_of(file.st_ctim));
    // A file last changed 1.5 s ago is skipped with the default 2 s settle. So is one whose times
    // lie ahead of the clock, since the difference is then negative.
    if (now() - last_change < settle_ || contains(file, checksum))
        return;
    keys_.push_back(key_of(file, checksum));
    if (keys_.size() > kept_entries)
        keys_.erase(keys_.begin(), keys_.end() - kept_entries);
    changed_ = true;
}

void ChecksumRecord::save() const {
    if (!changed_)
        return;
    std::error_code error;
    // A failure here is ignored; opening the temporary file then fails, and so does the flush.
    std::filesystem::create_directories(file_.parent_path(), error);
    // Written aside and renamed over, so that another instance never reads half a record.
    const std::filesystem::path temporary =
        file_.string() + ".tmp-" + std::to_string(static_cast<long>(::getpid())) + "-" +
        std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const std::string& key : keys_)
            out << key << '\n';
        if (!out.flush())
            return (void)std::filesystem::remove(temporary, error);
    }
    std::filesystem::rename(temporary, file_, error);
    if (error)
        std::filesystem::remove(temporary, error);
}

} // namespace git_client
