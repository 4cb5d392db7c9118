// The application object as the window's action host: its catalogue, its perform and poll
// calls, and its own view actions, which it raises for the window to apply to the persisted
// document like a toggle pressed in the window.
#pragma once

#include "orvo_ui/application/action_host.hpp"

namespace git_client {

class GitClientApp;

class ActionHostAdapter final : public orvo_ui::ActionHost {
  public:
    // The application must outlive the adapter.
    explicit ActionHostAdapter(GitClientApp& app) : app_(app) {}

    [[nodiscard]] orvo_actions::Resource
    catalogue(const orvo_ui::PersistedDocument& document) const override;
    // Every branch and tag, past the published listing limits.
    [[nodiscard]] orvo_actions::Resource
    palette_catalogue(const orvo_ui::PersistedDocument& document) const override;
    [[nodiscard]] orvo_actions::LifecycleOutcome
    perform(const orvo_actions::LifecycleHandle& handle,
            const orvo_actions::ActionRequest& request) override;
    [[nodiscard]] orvo_actions::LifecyclePoll
    poll(const orvo_actions::LifecycleHandle& handle) override;

  private:
    GitClientApp& app_;
};

} // namespace git_client
