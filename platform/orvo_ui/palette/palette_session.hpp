// What the command palette is doing: listing actions, asking for an action's value, asking to
// confirm a destructive one, or following one that runs on. It talks to the action host and
// knows nothing of drawing or input.
#pragma once

#include "orvo_actions/outcome.hpp"
#include "orvo_actions/resource.hpp"
#include "orvo_ui/palette/palette_list.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvo_ui {

class ActionHost;
class PersistedDocument;

enum class PaletteStep : uint8_t {
    Closed,
    List,    // the filter and the actions that pass it
    Value,   // the chosen action's text parameter
    Confirm, // the chosen action loses data: asked once more
    Running, // the host answered pending: its progress until it ends
};

class PaletteSession {
  public:
    // Takes the host's catalogue of this moment and lists every action.
    void open(ActionHost& host, const PersistedDocument& document);
    void close();
    [[nodiscard]] bool is_open() const { return step_ != PaletteStep::Closed; }
    [[nodiscard]] PaletteStep step() const { return step_; }

    [[nodiscard]] PaletteList& list() { return list_; }
    [[nodiscard]] const PaletteList& list() const { return list_; }
    // The action being asked for, confirmed or run.
    [[nodiscard]] const PaletteEntry* chosen() const { return chosen_ ? &*chosen_ : nullptr; }
    // Why the last run did not complete.
    [[nodiscard]] const std::optional<std::string>& notice() const { return notice_; }
    // What the running action reported so far, oldest first.
    [[nodiscard]] const std::vector<std::string>& progress() const { return progress_; }

    // Starts the action of a listed row: its value is asked for, then a destructive one is
    // confirmed, then it runs.
    void choose(size_t row);
    // The value step's text, submitted as given.
    void submit_value(std::string value);
    void confirm();
    // Escape: a sub-step goes back to the list, the list (and a running action, which goes on
    // in the application) closes the palette.
    void back();
    // Follows the running action and every one hidden while it ran; called once per frame
    // whatever the step, since the host counts a pending action finished only once its end has
    // been polled.
    void poll();
    // An action was handed to the host since the palette opened, whatever its outcome.
    [[nodiscard]] bool ran() const { return ran_; }

    // An action shown or hidden has not ended yet.
    [[nodiscard]] bool has_pending() const { return running_ || !hidden_.empty(); }

  private:
    // The running action goes on out of sight: its end is still polled, and then dropped, since
    // the application reports it on its own.
    void hide_running();
    void poll_hidden();
    void poll_running();
    void confirm_or_run();
    void run();
    void finish(const orvo_actions::LifecycleOutcome& outcome);
    void fail(std::string text);

    PaletteStep step_ = PaletteStep::Closed;
    ActionHost* host_ = nullptr;
    PaletteList list_;
    std::optional<PaletteEntry> chosen_;
    orvo_actions::ActionArguments arguments_;
    std::optional<orvo_actions::LifecycleHandle> running_;
    std::vector<orvo_actions::LifecycleHandle> hidden_;
    std::optional<std::string> notice_;
    std::vector<std::string> progress_;
    bool ran_ = false;
};

} // namespace orvo_ui
