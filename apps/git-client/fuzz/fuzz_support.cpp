/*
 * Helpers shared by the fuzz targets: splitting input text into pieces, giving the process one
 * scratch directory for the files the targets write, writing bytes to a file, and setting a file's
 * trailing SHA-1. The scratch directory is made on first use and removed with its contents when
 * the process ends.
 */
#include "fuzz_support.hpp"

#include "git_files/sha1.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace git_client::fuzz {
namespace {

class ScratchDirectory {
  public:
    ScratchDirectory() {
        const char* base = std::getenv("TMPDIR");
        // A missing or empty TMPDIR falls back to /tmp, and mkdtemp fills in the XXXXXX in place,
        // so pattern then names the new directory.
        std::string pattern =
            std::string(base && *base ? base : "/tmp") + "/git-client-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace

// There is always at least one piece. An empty input gives one empty piece, and "a\nb\n" split at
// "\n" gives "a", "b" and "".
std::vector<std::string_view> pieces_of(std::string_view input, std::string_view separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const size_t end = input.find(separator);
        pieces.push_back(input.substr(0, end));
        if (end == std::string_view::npos)
            return pieces;
        input.remove_prefix(end + separator.size());
    }
}

const std::filesystem::path& scratch_directory() {
    // The directory is made on the first call and destroyed at exit, so every call in the process
    // shares it.
    static const ScratchDirectory directory;
    return directory.path();
}

void write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.flush())
        std::abort();
}

void set_trailing_checksum(std::vector<uint8_t>& file) {
    constexpr size_t checksum_size = std::tuple_size_v<Sha1Digest>;
    if (file.size() < checksum_size)
        return;
    // The last digest-sized bytes become the SHA-1 of all bytes before them.
    const size_t body = file.size() - checksum_size;
    const Sha1Digest sum = sha1(std::span(file.data(), body));
    std::copy(sum.begin(), sum.end(), file.begin() + std::ptrdiff_t(body));
}

} // namespace git_client::fuzz
