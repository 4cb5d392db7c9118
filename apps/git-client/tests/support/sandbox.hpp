// Test environment: every test binary runs with a private HOME and configuration so that the
// developer's or CI machine's Git settings never leak into a result.
#pragma once

#include <filesystem>
#include <string>

namespace git_client::testing {

// A fresh directory under the binary's private temporary root; removed at exit.
[[nodiscard]] std::filesystem::path make_temp_dir(const std::string& hint);

// The private HOME of this test binary.
[[nodiscard]] std::filesystem::path test_home();

} // namespace git_client::testing
