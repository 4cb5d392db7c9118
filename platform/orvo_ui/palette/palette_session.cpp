/*
 * Drives the palette through its steps. open loads the host's catalogue into the list. choose
 * takes a row and, as the action needs, asks for a value, asks for confirmation, or runs it at
 * once. run builds a request from the chosen action and its arguments and hands it to the host
 * under a fresh handle. A pending outcome keeps the handle and enters the running step; any other
 * outcome is handled at once. poll, called each frame, drops hidden handles whose end it has seen
 * and follows the running one. Failures go through fail, which stores the notice and returns to a
 * step the user can correct from.
 */
#include "orvo_ui/palette/palette_session.hpp"

#include "orvo_ui/application/action_host.hpp"

#include <fmt/format.h>
#include <variant>

namespace orvo_ui {
namespace {

namespace actions = orvo_actions;

bool asks_for_value(const actions::ActionSpec& action) {
    // Any parameter makes the action ask, though submit_value only fills the first one.
    return !action.parameters.empty();
}

bool has_ended(const actions::LifecyclePoll& report) {
    // Progress, or any other report, counts as not ended, so the handle stays hidden and is polled
    // again.
    return std::holds_alternative<actions::Completed>(report) ||
           std::holds_alternative<actions::LifecycleFailed>(report);
}

} // namespace

void PaletteSession::open(ActionHost& host, const PersistedDocument& document) {
    // An action still running from an earlier opening moves to hidden_, so it is still polled
    // after the reset below.
    hide_running();
    host_ = &host;
    list_.reset(palette_entries(host.palette_catalogue(document)));
    chosen_.reset();
    notice_.reset();
    progress_.clear();
    ran_ = false;
    step_ = PaletteStep::List;
}

void PaletteSession::close() {
    hide_running();
    step_ = PaletteStep::Closed;
    chosen_.reset();
    notice_.reset();
    progress_.clear();
}

void PaletteSession::hide_running() {
    if (running_)
        hidden_.push_back(*running_);
    running_.reset();
}

void PaletteSession::choose(size_t row) {
    // Ignored outside the list step or for a row past the filtered rows.
    if (step_ != PaletteStep::List || row >= list_.size())
        return;
    list_.select(row);
    chosen_ = list_.row(row);
    // Cleared so a value entered for an earlier action never reaches this one's request.
    arguments_ = {};
    notice_.reset();
    if (asks_for_value(chosen_->action))
        step_ = PaletteStep::Value;
    else
        confirm_or_run();
}

void PaletteSession::submit_value(std::string value) {
    if (step_ != PaletteStep::Value)
        return;
    // The text goes in under the first parameter's name only.
    arguments_.set_text(chosen_->action.parameters.front().name, std::move(value));
    notice_.reset();
    confirm_or_run();
}

void PaletteSession::confirm() {
    if (step_ == PaletteStep::Confirm)
        run();
}

void PaletteSession::back() {
    switch (step_) {
    case PaletteStep::Value:
    case PaletteStep::Confirm:
        step_ = PaletteStep::List;
        chosen_.reset();
        notice_.reset();
        return;
    case PaletteStep::List:
    case PaletteStep::Running:
        // close hides a running handle, so the action goes on and its end is still polled.
        close();
        return;
    case PaletteStep::Closed:
        return;
    }
}

void PaletteSession::poll() {
    poll_hidden();
    poll_running();
}

void PaletteSession::poll_hidden() {
    // Uses host_ from open; every hidden handle whose poll reports completion or failure is
    // dropped.
    std::erase_if(hidden_, [this](const actions::LifecycleHandle& handle) {
        return has_ended(host_->poll(handle));
    });
}

void PaletteSession::poll_running() {
    if (!running_)
        return;
    const actions::LifecyclePoll report = host_->poll(*running_);
    if (const auto* progress = std::get_if<actions::Progress>(&report)) {
        progress_.push_back(progress->text);
    } else if (std::holds_alternative<actions::Completed>(report)) {
        // Cleared before close, so hide_running does not move a finished handle into hidden_.
        running_.reset();
        close();
    } else if (const auto* failure = std::get_if<actions::LifecycleFailed>(&report)) {
        fail(failure->text);
    }
}

void PaletteSession::confirm_or_run() {
    if (chosen_->action.destructive)
        step_ = PaletteStep::Confirm;
    else
        run();
}

void PaletteSession::run() {
    const auto request = chosen_->action.request(arguments_);
    // A request that cannot be built fails without reaching the host, and ran_ stays as it was.
    if (!request) {
        fail(request.error().message);
        return;
    }
    // Set before perform, so it holds whatever the host answers.
    ran_ = true;
    const actions::LifecycleHandle handle = next_lifecycle_handle();
    const actions::LifecycleOutcome outcome = host_->perform(handle, *request);
    if (std::holds_alternative<actions::Pending>(outcome)) {
        running_ = handle;
        progress_.clear();
        step_ = PaletteStep::Running;
        return;
    }
    finish(outcome);
}

void PaletteSession::finish(const actions::LifecycleOutcome& outcome) {
    if (std::holds_alternative<actions::Completed>(outcome))
        close();
    else if (std::holds_alternative<actions::NotHandled>(outcome))
        fail(fmt::format("Not handled: {}", chosen_->action.label));
    else if (const auto* failure = std::get_if<actions::Failed>(&outcome))
        fail(failure->text);
}

// The text stays beside the step the user can correct it from: the value prompt for an action
// with a value, the list otherwise.
void PaletteSession::fail(std::string text) {
    // Cleared so a failed handle is neither polled again nor hidden by a later close.
    running_.reset();
    notice_ = std::move(text);
    // A value action stays on its prompt with the choice kept; any other goes back to the list and
    // drops the choice.
    if (asks_for_value(chosen_->action)) {
        step_ = PaletteStep::Value;
        return;
    }
    step_ = PaletteStep::List;
    chosen_.reset();
}

} // namespace orvo_ui
