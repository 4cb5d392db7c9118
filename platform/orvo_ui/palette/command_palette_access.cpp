// The palette's semantic nodes, added to the application's while it is open, and the
// accessibility actions on them.
#include "orvo_ui/palette/command_palette_layer.hpp"
#include "orvo_ui/palette/palette_paint.hpp"

#include <fmt/format.h>

namespace orvo_ui {
namespace {

// Fills only id, label, role and rectangle; callers set description or selection afterwards.
AccessNode node(std::string_view id, std::string label, AccessRole role, const Rect& rect) {
    AccessNode result;
    result.id = id;
    result.label = std::move(label);
    result.role = role;
    result.rect = rect;
    return result;
}

// Rows scrolled out of the list keep their node (scripts address any row that passes the
// filter) without a rectangle.
Rect shown_row_rect(const PaletteList& list, const PaletteLayout& layout, size_t index) {
    // Only rows on the current page get a rectangle: with first_row 10 and 8 page rows, indices 10
    // to 17 do, while 9 and 18 get an empty Rect.
    if (index < list.first_row() || index >= list.first_row() + layout.page_rows)
        return {};
    // Page rows are placed by their offset from the first shown row, not by their list index.
    return palette_row_rect(layout, index - list.first_row());
}

} // namespace

// The palette's nodes hang under the application's root, so its own nodes stay reachable while the
// palette is open.
AccessNode CommandPaletteLayer::accessibility() const {
    AccessNode root = inner_.accessibility();
    if (!is_open())
        return root;
    for (AccessNode& palette_node : palette_nodes())
        root.children.push_back(std::move(palette_node));
    return root;
}

// Nodes come in a fixed order: the step's input, the notice if any, then what the current step
// shows.
std::vector<AccessNode> CommandPaletteLayer::palette_nodes() const {
    std::vector<AccessNode> nodes;
    if (const TextInput* input = active_input())
        nodes.push_back(input->accessibility());
    if (const auto& notice = session_.notice())
        nodes.push_back(node(palette_notice_id, *notice, AccessRole::StatusText, layout_.notice));
    switch (session_.step()) {
    case PaletteStep::List: {
        const PaletteList& list = session_.list();
        // Every row that passes the filter gets a node, including rows scrolled out of view.
        for (size_t index = 0; index < list.size(); ++index) {
            const PaletteEntry& entry = list.row(index);
            AccessNode row = node(entry.node_id(), entry.action.label, AccessRole::ListItem,
                                  shown_row_rect(list, layout_, index));
            row.description = entry.resource_title;
            // True only for the selected row; with no selection nothing is marked.
            row.selected = list.selected() == index;
            nodes.push_back(std::move(row));
        }
        break;
    }
    case PaletteStep::Confirm:
        nodes.push_back(node(palette_cancel_id, std::string(palette_cancel_label),
                             AccessRole::Button, layout_.cancel));
        nodes.push_back(node(palette_confirm_id, session_.chosen()->action.label,
                             AccessRole::Button, layout_.confirm));
        break;
    case PaletteStep::Running: {
        const auto& progress = session_.progress();
        // Only the latest progress line is reported, or "Working" before any has arrived.
        nodes.push_back(node(palette_progress_id, progress.empty() ? "Working" : progress.back(),
                             AccessRole::StatusText, layout_.progress));
        break;
    }
    case PaletteStep::Value:
    case PaletteStep::Closed:
        break;
    }
    return nodes;
}

// The palette gets first pick while open; anything it turns down, and everything while it is
// closed, goes to the application.
bool CommandPaletteLayer::perform_action(std::string_view node_id, const AccessAction& action) {
    if (is_open() && perform_palette_action(node_id, action))
        return true;
    return inner_.perform_action(node_id, action);
}

bool CommandPaletteLayer::perform_palette_action(std::string_view node_id,
                                                 const AccessAction& action) {
    // The step is captured first so after_step can tell which transition the action caused.
    const PaletteStep before = session_.step();
    TextInput* input = active_input();
    if (input && node_id == input->id()) {
        // Focus needs nothing: the step's input always has the focus. Activating the value
        // submits it as Enter does; the filter's Enter belongs to the selected row.
        if (action.activates() && before == PaletteStep::Value)
            session_.submit_value(value_.text());
        else if (!action.activates() && action.kind != AccessActionKind::Focus)
            input->perform_action(action);
        // Keeps the list's query in step with filter text an action just changed.
        follow_filter();
        after_step(before);
        return true;
    }
    // Beyond the input, only activation means anything here.
    if (!action.activates())
        return false;
    if (before == PaletteStep::List) {
        // An id that matches no listed row returns false, which lets the application try it
        // instead.
        const auto row = session_.list().row_of(node_id);
        if (!row)
            return false;
        session_.choose(*row);
    } else if (before == PaletteStep::Confirm && node_id == palette_confirm_id) {
        session_.confirm();
    } else if (before == PaletteStep::Confirm && node_id == palette_cancel_id) {
        session_.back();
    } else {
        return false;
    }
    after_step(before);
    return true;
}

} // namespace orvo_ui
