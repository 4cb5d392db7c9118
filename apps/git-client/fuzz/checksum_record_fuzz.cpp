// A record file of any bytes, as another instance or a damaged disk may leave it: it loads,
// takes a newly verified file, saves, and the record read back holds that file.
#include "fuzz_support.hpp"
#include "git_files/checksum_record.hpp"

#include <array>

using namespace git_client;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path path = fuzz::scratch_directory() / "verified-checksums";
    fuzz::write_file(path, std::span(data, size));

    struct stat file {};
    file.st_dev = 7;
    file.st_ino = size;
    file.st_size = off_t(size);
    const std::array<uint8_t, 20> checksum{0xde, 0xad, 0xbe, 0xef};

    ChecksumRecord record(path, std::chrono::nanoseconds(0));
    record.remember(file, checksum);
    require(record.contains(file, checksum));
    record.save();
    require(ChecksumRecord(path).contains(file, checksum));
    return 0;
}
