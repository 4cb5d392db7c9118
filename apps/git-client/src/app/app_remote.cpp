// Fetch, pull and push from the application's side: starting the worker, collecting its one
// result on the UI thread, the lifecycle reports of automation actions and the simulation of the
// remote buttons in demonstration mode.
#include "app/git_client_app.hpp"
#include "orvo_ui/text/i18n.hpp"

#include <algorithm>

namespace git_client {

// Returns true after putting the busy text into the status line, so the caller can simply return.
// While the worker is idle it returns false and leaves the status alone.
bool GitClientApp::refuse_while_remote_busy() {
    if (!remote_busy())
        return false;
    status_ = orvo_ui::I18nManager::lookup("git-remote-busy");
    return true;
}

// Refusals come back as error text and leave `status_` untouched. On success, the status is
// cleared and the job keeps the lifecycle handle along with the localized running and stopped
// texts.
std::expected<void, std::string>
GitClientApp::start_remote(RemoteKind kind, std::optional<std::string> remote,
                           std::optional<LifecycleHandle> lifecycle) {
    if (remote_busy())
        return std::unexpected(orvo_ui::I18nManager::lookup("git-remote-busy"));
    const std::string* path = open_repository_path(mode_);
    if (!path)
        return std::unexpected("remote operation requires a repository");
    auto worker = start_remote_worker(*path, {kind, std::move(remote)});
    if (!worker)
        return std::unexpected(worker.error().text());
    status_.reset();
    remote_job_.emplace(std::move(*worker), lifecycle,
                        RemoteJobTexts{orvo_ui::I18nManager::lookup("git-remote-running"),
                                       orvo_ui::I18nManager::lookup("git-remote-worker-stopped")});
    return {};
}

// In demonstration mode the remote buttons only change the shown branch counts. For a real
// repository, a failure to start shows up in the status line.
void GitClientApp::press_remote_button(RemoteKind kind) {
    if (in_mode<Demonstration>()) {
        simulate_remote(kind);
        return;
    }
    if (auto started = start_remote(kind, std::nullopt, std::nullopt); !started)
        status_ = std::move(started.error());
}

// Nothing happens until the worker delivers its result. Each result sets or clears the status, the
// job is dropped once it has finished, and the repository is reloaded whether the operation worked
// or not.
void GitClientApp::poll_remote() {
    if (!remote_job_)
        return;
    const auto result = remote_job_->receive();
    if (!result)
        return;
    if (*result)
        status_.reset();
    else
        status_ = result->error();
    if (remote_job_->finished())
        remote_job_.reset();
    reload();
}

// A handle that belongs to no running job gets an empty report.
LifecycleReport GitClientApp::lifecycle_poll(const LifecycleHandle& handle) {
    if (!remote_job_ || !remote_job_->carries(handle))
        return {};
    poll_remote();
    LifecycleReport report = remote_job_->lifecycle_report();
    if (remote_job_->finished())
        remote_job_.reset();
    return report;
}

// Acts only on the branch marked as head; with none, nothing changes. Pull zeroes `behind`, push
// zeroes `ahead`, and fetch leaves both alone.
void GitClientApp::simulate_remote(RemoteKind kind) {
    const auto current = std::ranges::find_if(snapshot_.branches, &BranchEntry::is_head);
    if (current == snapshot_.branches.end())
        return;
    switch (kind) {
    case RemoteKind::Fetch:
        break;
    case RemoteKind::Pull:
        current->behind = 0;
        break;
    case RemoteKind::Push:
        current->ahead = 0;
        break;
    }
}

} // namespace git_client
