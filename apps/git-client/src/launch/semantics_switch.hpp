// `--semantics`: one headless frame's accessibility nodes as JSON, after optional scripted
// activations (`--activate ID`) and text edits (`--set-text ID=TEXT`), in command-line order.
#pragma once

#include <string_view>
#include <vector>

namespace git_client {

[[nodiscard]] bool semantics_requested(const std::vector<std::string_view>& arguments);
// Honours --scene, --size WIDTHxHEIGHT (default 1280x800) and --theme light|dark, and the
// environment as a screenshot does. Answers the process's exit status.
[[nodiscard]] int run_semantics_switch(const std::vector<std::string_view>& arguments);

} // namespace git_client
