// Entry point. Until the window lands, a normal start prints the snapshot it would show.
#include "core/git_handles.hpp"
#include "launch/environment.hpp"
#include "repo/demonstration.hpp"
#include "repo/snapshot_json.hpp"
#include "repo/snapshot_loader.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace git_client {
namespace {

// An explicit path wins; otherwise the environment decides, as at launch.
std::optional<LoadedRepository> load_for_snapshot(const std::optional<std::string>& path,
                                                  std::string& shown_path) {
    if (!path && sample_requested()) {
        shown_path = "demonstration repository";
        return demonstration();
    }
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
    const HistoryGraph graph = compute_graph(loaded->snapshot.history);
    const std::string json = snapshot_json(loaded->snapshot, graph, loaded->diffs);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
}

int run(const std::vector<std::string_view>& args) {
    std::optional<std::string> path;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--snapshot")
            continue;
        if (args[i].starts_with("--")) {
            std::fprintf(stderr, "git-client: unknown switch %.*s\n",
                         static_cast<int>(args[i].size()), args[i].data());
            return 2;
        }
        path = std::string(args[i]);
    }
    return print_snapshot(path);
}

} // namespace
} // namespace git_client

int main(int argc, char** argv) {
    git_client::GitLibrary library;
    return git_client::run(std::vector<std::string_view>(argv + 1, argv + argc));
}
