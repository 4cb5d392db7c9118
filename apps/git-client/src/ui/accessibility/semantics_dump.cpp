// Automation entry: headless frames, accessibility actions by node id, the node list as JSON.
#include "ui/accessibility/semantics_dump.hpp"

#include "app/git_client_app.hpp"
#include "orvo_ui/window/headless.hpp"
#include "ui/accessibility/accessibility_tree.hpp"

#include <chrono>
#include <expected>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

namespace git_client::ui {
namespace {

using orvo_ui::AccessAction;
using orvo_ui::AccessActionKind;
using orvo_ui::AccessRole;

// Gives the role text written into the JSON. Any role the switch does not name comes out as
// "unknown".
std::string_view role_text(AccessRole role) {
    switch (role) {
    case AccessRole::Group:
        return "group";
    case AccessRole::Tab:
        return "tab";
    case AccessRole::ListItem:
        return "list_item";
    case AccessRole::Button:
        return "button";
    case AccessRole::TextInput:
        return "text_input";
    case AccessRole::StatusText:
        return "status";
    }
    return "unknown";
}

// One parsed command-line action. It holds its own copy of the id, so it does not depend on the
// argument's storage.
struct NodeAction {
    std::string node_id;
    AccessAction action;
};

// Only the two prefixes are accepted. A bare "activate" without the colon, or any other word, is
// rejected with the usage hint.
std::expected<NodeAction, std::string> parse_action(std::string_view text) {
    constexpr std::string_view activate = "activate:";
    constexpr std::string_view set_text = "set-text:";
    if (text.starts_with(activate))
        return NodeAction{std::string(text.substr(activate.size())),
                          AccessAction::of(AccessActionKind::Click)};
    if (text.starts_with(set_text)) {
        const std::string_view rest = text.substr(set_text.size());
        // The split is at the first '=', so "set-text:git.commit-message=a=b" targets
        // git.commit-message with the text "a=b".
        const size_t equals = rest.find('=');
        if (equals == std::string_view::npos)
            return std::unexpected("set-text needs ID=TEXT, got \"" + std::string(text) + "\"");
        return NodeAction{std::string(rest.substr(0, equals)),
                          AccessAction::set_value(std::string(rest.substr(equals + 1)))};
    }
    return std::unexpected("unknown semantics action \"" + std::string(text) +
                           "\" (expected activate:ID or set-text:ID=TEXT)");
}

// A frame on the History screen asks the commit reader for what it shows; the dump is of the frame
// drawn once the reader has answered, as the window would show it a moment later.
constexpr std::chrono::milliseconds reader_bound{10'000};

// At least one frame is always drawn. Further frames follow only while the reader is still busy
// and settle_commit_reader answers true, so when it answers false the dump uses the frame already
// drawn.
void render_settled(GitClientApp& app, orvo_ui::FrameHarness& harness) {
    (void)harness.render_scene();
    while (!app.commit_reader_quiet() && app.settle_commit_reader(reader_bound))
        (void)harness.render_scene();
}

// A remote operation reports back on a worker; its result is taken as the frame loop would.
void wait_for_remote(GitClientApp& app) {
    // This loop has no time limit. The 1 ms sleep keeps it from spinning while the worker runs.
    while (app.remote_busy()) {
        app.poll_remote();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

// One object per node, in the order semantic_nodes gives them, printed with two-space indentation.
std::string semantics_json(const GitClientApp& app) {
    nlohmann::json nodes = nlohmann::json::array();
    for (const orvo_ui::AccessNode& node : semantic_nodes(app))
        nodes.push_back({
            {"id", node.id},
            {"label", node.label},
            {"description", node.description},
            {"role", role_text(node.role)},
            {"selected", node.selected},
            {"rect",
             {{"x", node.rect.x}, {"y", node.rect.y}, {"w", node.rect.w}, {"h", node.rect.h}}},
        });
    return nodes.dump(2);
}

int run_semantics_command(GitClientApp& app, const std::vector<std::string>& actions, int width,
                          int height, const std::string& theme, std::ostream& out,
                          SemanticsSettings settings) {
    // The theme is checked first, so a bad theme writes nothing to `out` and performs no action.
    const std::optional<orvo_ui::ThemeName> theme_name = orvo_ui::theme_name_from_text(theme);
    if (!theme_name) {
        std::cerr << "unknown theme \"" << theme << "\" (expected light or dark)\n";
        return 1;
    }
    orvo_ui::UiState ui;
    ui.document() = std::move(settings.document);
    orvo_ui::FrameHarness harness(
        ui, app, {static_cast<double>(width), static_cast<double>(height)}, *theme_name);
    // Node ids resolve against the rectangles of the last frame, so a frame must exist before the
    // first action.
    render_settled(app, harness);
    // Actions stop at the first failure. Those already performed keep their effects, and nothing
    // is printed to `out`.
    for (const std::string& text : actions) {
        const auto parsed = parse_action(text);
        if (!parsed) {
            std::cerr << parsed.error() << '\n';
            return 1;
        }
        if (!app.perform_action(parsed->node_id, parsed->action)) {
            std::cerr << "no control with the id \"" << parsed->node_id
                      << "\" handles this action in the current window\n";
            return 1;
        }
        // The order matters: the remote result is taken first, then raised setting actions reach
        // the document, then the new frame gives the next action fresh rectangles.
        wait_for_remote(app);
        orvo_ui::deliver_outgoing_actions(app, settings.actions, ui.document());
        render_settled(app, harness);
    }
    // Reached only when every action succeeded.
    out << semantics_json(app) << '\n';
    return 0;
}

} // namespace git_client::ui
