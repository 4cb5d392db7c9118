// Entry point: the diagnostic and automation switches, else the localised texts and the window's
// launcher.
#include "app/automation_cli.hpp"
#include "core/git_handles.hpp"
#include "http_transport/http_transport.hpp"
#include "launch/app_factory.hpp"
#include "launch/launch_description.hpp"
#include "launch/localisation.hpp"
#include "launch/semantics_switch.hpp"
#include "launch/snapshot_command.hpp"
#include "orvo_ui/window/launcher.hpp"
#include "repo/snapshot_loader.hpp"
#include "ssh_transport/ssh_transport.hpp"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// `--catalogue` and `--perform JSON ...` run one request on the repository the window would open.
int run_automation(const std::vector<std::string_view>& arguments) {
    auto app = git_client::create_application();
    if (arguments[0] == "--catalogue")
        return git_client::run_catalogue_command(*app, git_client::settings_folder);
    // arguments is non-empty here because main tested arguments[0]. Everything after --perform is
    // passed on as the request.
    return git_client::run_perform_command(*app, {arguments.begin() + 1, arguments.end()});
}

} // namespace

int main(int argc, char** argv) {
    // The library handle lives for all of main. Reads are configured and both transports installed
    // before any switch is dispatched, so every path below runs with them.
    const git_client::GitLibrary library;
    git_client::configure_libgit2_for_reads();
    git_client::install_ssh_transport();
    git_client::install_http_transport();
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // Handled before localisation, so the snapshot still works when installing the locale would
    // fail.
    if (git_client::snapshot_requested(arguments))
        return git_client::print_snapshot_command(arguments);
    if (auto installed = git_client::install_localisation(); !installed) {
        std::fprintf(stderr, "Git Client locale initialization failed: %s\n",
                     installed.error().c_str());
        return 1;
    }
    // The automation switches count only as the first argument, whereas --snapshot and --semantics
    // are found anywhere.
    if (!arguments.empty() && (arguments[0] == "--catalogue" || arguments[0] == "--perform"))
        return run_automation(arguments);
    if (git_client::semantics_requested(arguments))
        return git_client::run_semantics_switch(arguments);
    // Without any of these switches, the framework's launcher gets the untouched argc and argv.
    return orvo_ui::run_or_exit(git_client::launch_description(), argc, argv);
}
