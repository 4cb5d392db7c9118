// Shared pieces of the application object's tests: environment variables set for one test, the
// localised texts the object reports, and applications opened on real repositories.
#pragma once

#include "app/git_client_app.hpp"
#include "orvo_ui/text/i18n.hpp"
#include "repo/snapshot_loader.hpp"
#include "support/frame_requests.hpp"
#include "support/test_repo.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace git_client::testing {

// Sets (or, with nothing, unsets) one environment variable and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str()))
            old_ = old;
        apply(value);
    }
    ~ScopedEnv() { apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void apply(const std::optional<std::string>& value) const {
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    std::string name_;
    std::optional<std::string> old_;
};

inline constexpr auto busy_text = "Wait for the current remote operation to finish.";
inline constexpr auto running_text = "Working with remote…";

inline void install_texts() {
    const auto installed = orvo_ui::I18nManager::install(
        {{"en-US", std::string("git-remote-busy = ") + busy_text + "\n" +
                       "git-remote-running = " + running_text + "\n"}},
        "en-US", "en-US");
    ASSERT_TRUE(installed) << installed.error().message;
}

// The application as the launch factory makes it for a repository path.
inline std::unique_ptr<GitClientApp> open_app(const TestRepo& repo) {
    auto loaded = load(repo.path().string());
    EXPECT_TRUE(loaded) << "no repository at " << repo.path();
    if (!loaded)
        return nullptr;
    return std::make_unique<GitClientApp>(OpenRepository{repo.path().string()},
                                          std::move(loaded->snapshot), std::move(loaded->diffs));
}

inline TestRepo repo_with_identity(const std::string& hint) {
    TestRepo repo(hint);
    repo.git({"config", "user.name", "App Tester"});
    repo.git({"config", "user.email", "app.tester@example.test"});
    return repo;
}

inline std::string porcelain(const TestRepo& repo) {
    return repo.git({"status", "--porcelain", "--untracked-files=all"});
}

} // namespace git_client::testing
