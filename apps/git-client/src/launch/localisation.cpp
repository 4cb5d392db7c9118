/*
 * Keeps the compiled-in en-US and de-DE message tables in one function-local static and hands them
 * to the framework's system installer, with en-US as the default locale. A failed install is
 * reduced to its message text.
 */
#include "launch/localisation.hpp"

namespace git_client {

const std::vector<orvo_ui::LocaleResource>& localisation_resources() {
    // The table is built on the first call and lives for the rest of the process, so the returned
    // reference stays valid.
    static const std::vector<orvo_ui::LocaleResource> resources{
        {"en-US",
         "git-remote-running = Working with remote…\n"
         "git-remote-busy = Wait for the current remote operation to finish.\n"
         "git-remote-worker-stopped = The remote worker stopped unexpectedly. Check repository "
         "state before retrying.\n"},
        {"de-DE",
         "git-remote-running = Remote-Vorgang läuft…\n"
         "git-remote-busy = Warte, bis der aktuelle Remote-Vorgang abgeschlossen ist.\n"
         "git-remote-worker-stopped = Der Remote-Prozess wurde unerwartet beendet. Prüfe den "
         "Repository-Zustand vor einem erneuten Versuch.\n"},
    };
    return resources;
}

std::expected<void, std::string> install_localisation() {
    // Only the message of the framework's error is passed on; main prints it and exits with 1.
    if (auto installed =
            orvo_ui::I18nManager::install_system(localisation_resources(), default_locale);
        !installed)
        return std::unexpected(std::move(installed.error().message));
    return {};
}

} // namespace git_client
