/*
 * Implements the --snapshot diagnostic. The arguments are scanned for the switch and a path, and
 * the repository is loaded from that path, from the environment's path, or as the demonstration.
 * The snapshot, its computed history graph and its diffs are written to standard output as JSON.
 * Load problems go to standard error one per line and leave the exit status at 0.
 */
#include "launch/snapshot_command.hpp"

#include "launch/environment.hpp"
#include "repo/demonstration.hpp"
#include "repo/snapshot_json.hpp"
#include "repo/snapshot_loader.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace git_client {
namespace {

constexpr std::string_view snapshot_switch = "--snapshot";

// An explicit path wins; otherwise the environment decides, as at launch.
std::optional<LoadedRepository> load_for_snapshot(const std::optional<std::string>& path,
                                                  std::string& shown_path) {
    // The demonstration is used only when no path was given and the environment asks for the
    // sample.
    if (!path && sample_requested()) {
        shown_path = "demonstration repository";
        return demonstration();
    }
    // shown_path is filled before loading, so the caller can name the path in its error message
    // when the load fails.
    shown_path = path.value_or(repository_path_from_environment());
    return load(shown_path);
}

int print_snapshot(const std::optional<std::string>& path) {
    std::string shown_path;
    auto loaded = load_for_snapshot(path, shown_path);
    if (!loaded) {
        std::fprintf(stderr, "git-client: no git repository at %s\n", shown_path.c_str());
        return 1;
    }
    for (const std::string& problem : loaded->problems)
        std::fprintf(stderr, "git-client: %s\n", problem.c_str());
    const HistoryGraph graph = compute_graph(loaded->snapshot.history);
    const std::string json = snapshot_json(loaded->snapshot, graph, loaded->diffs);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
}

} // namespace

bool snapshot_requested(std::span<const std::string_view> arguments) {
    return std::ranges::find(arguments, snapshot_switch) != arguments.end();
}

int print_snapshot_command(std::span<const std::string_view> arguments) {
    std::optional<std::string> path;
    // Any argument that is not a switch is taken as the path; when there are several, the last one
    // wins.
    for (const std::string_view argument : arguments) {
        if (argument == snapshot_switch)
            continue;
        // Any switch other than --snapshot is refused with 2 before anything is loaded.
        if (argument.starts_with("--")) {
            std::fprintf(stderr, "git-client: unknown switch %.*s\n",
                         static_cast<int>(argument.size()), argument.data());
            return 2;
        }
        path = std::string(argument);
    }
    return print_snapshot(path);
}

} // namespace git_client
