// The semantic nodes of the window as JSON, and the headless command that activates and edits
// controls by node id before printing them: the automation view of the window.
#pragma once

#include "orvo_ui/application/action_registry.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace git_client {
class GitClientApp;
} // namespace git_client

namespace git_client::ui {

// The nodes of the last frame: [{id, label, description, role, selected, rect {x, y, w, h}}, ...],
// with the role as text ("tab", "list_item", "button", "status", "text_input").
[[nodiscard]] std::string semantics_json(const GitClientApp& app);

// The view settings as the window keeps them: the document the frames read and save, and the
// registry whose handlers apply the setting actions the application raises to it. By default an
// empty document in memory and no handlers.
struct SemanticsSettings {
    orvo_ui::PersistedDocument document;
    orvo_ui::ActionRegistry actions;
};

// Renders one headless frame of `width` x `height` in `theme` ("light" or "dark"), performs each
// action in order ("activate:ID" or "set-text:ID=TEXT"), drawing a frame after each and waiting
// for a remote operation it starts, then prints semantics_json of the last frame to `out`.
// Setting actions raised by an action reach `settings` before the next frame, as in the window.
// An unknown theme, a malformed action or an id the window does not handle is reported on
// stderr and answers 1; success answers 0.
[[nodiscard]] int run_semantics_command(GitClientApp& app, const std::vector<std::string>& actions,
                                        int width, int height, const std::string& theme,
                                        std::ostream& out, SemanticsSettings settings = {});

} // namespace git_client::ui
