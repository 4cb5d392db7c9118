// Small helpers shared by the SSH transport tests.
#pragma once

#include "support/sandbox.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace git_client::testing {

// Sets and unsets environment variables for its lifetime, then puts the old values back.
class ScopedEnvironment {
  public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    // Restores in reverse order so a name changed twice ends with its value from before the first
    // change. For example, HOME "a", set "b", set "c" saves a then b, and restoring sets b then a.
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

    ScopedEnvironment& set(const std::string& name, const std::string& value) {
        save(name);
        setenv(name.c_str(), value.c_str(), 1);
        return *this;
    }
    ScopedEnvironment& unset(const std::string& name) {
        save(name);
        unsetenv(name.c_str());
        return *this;
    }

  private:
    void save(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        // A missing variable is saved as nullopt, so the destructor unsets it instead of setting
        // it empty.
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

inline std::filesystem::path known_hosts_path() {
    return test_home() / ".ssh" / "known_hosts";
}

inline void write_known_hosts(const std::string& content) {
    // Creates .ssh under the test home first; the file is overwritten, not appended to.
    std::filesystem::create_directories(known_hosts_path().parent_path());
    std::ofstream(known_hosts_path()) << content;
}

inline void remove_known_hosts() {
    // remove returns false without an error when the file is absent.
    std::filesystem::remove(known_hosts_path());
}

} // namespace git_client::testing
