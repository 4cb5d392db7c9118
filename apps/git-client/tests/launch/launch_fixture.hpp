// The launch reads and writes process-wide state: the GIT_CLIENT_ variables and the current
// directory. Each test starts without the variables and gets its directory back afterwards.
#pragma once

#include <array>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace git_client::testing {

class LaunchEnvironment : public ::testing::Test {
  protected:
    static constexpr std::array<const char*, 5> variables = {
        "GIT_CLIENT_REPO", "GIT_CLIENT_SAMPLE", "GIT_CLIENT_SCREEN", "GIT_CLIENT_SPLIT",
        "GIT_CLIENT_FLAP_OPEN"};

    void SetUp() override { unset_all(); }
    void TearDown() override {
        unset_all();
        std::filesystem::current_path(cwd_);
    }

    // Sets a variable, or unsets it with nothing.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    static std::optional<std::string> get(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

  private:
    static void unset_all() {
        for (const char* name : variables)
            unsetenv(name);
    }

    std::filesystem::path cwd_ = std::filesystem::current_path();
};

} // namespace git_client::testing
