// The Branches & Remotes screen as the frame calls it: the application's state in, presses out
// to the application's entry points.
#include "app/git_client_app.hpp"
#include "ui/frame/frame_memory.hpp"
#include "ui/frame/panes.hpp"
#include "ui/references/refs_screen.hpp"

namespace git_client::ui {
namespace {

void run(GitClientApp& app, const RefsHit& hit) {
    switch (hit.kind) {
    case RefsHitKind::RemoteButton:
        app.press_remote_button(static_cast<RemoteKind>(hit.number));
        return;
    case RefsHitKind::Checkout:
        app.reference_action(reference_action::CheckOut{hit.branch, hit.remote});
        return;
    case RefsHitKind::Delete:
        // Deleting can lose commits nothing else keeps: the first press asks.
        if (!app.delete_branch_armed(hit.branch)) {
            app.arm_delete_branch(hit.branch);
            return;
        }
        app.reference_action(reference_action::Delete{hit.branch, true});
        return;
    case RefsHitKind::ApplyStash:
        app.reference_action(reference_action::ApplyStash{hit.number});
        return;
    }
}

} // namespace

void draw_refs_screen(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& area) {
    const auto* armed = std::get_if<DeleteBranchArmed>(&app.pending_confirmation());
    paint_refs_screen(paint, area, app.snapshot(), app.in_mode<OpenRepository>(),
                      app.branch_input(), app.frame().refs, armed ? armed->name : std::string());
}

bool refs_click(GitClientApp& app, orvo_ui::Point at) {
    const RefsMemory& memory = app.frame().refs;
    const bool branch_button = memory.branch_button.contains(at);
    const std::optional<size_t> index = branch_button ? std::nullopt : refs_hit_at(memory, at);
    // The entry point may reload the snapshot; the press works on its own copy.
    const std::optional<RefsHit> hit =
        index ? std::optional<RefsHit>(memory.hits[*index]) : std::nullopt;
    // Every press but the one that confirms the armed "Delete?" disarms it.
    if (!hit || hit->kind != RefsHitKind::Delete || !app.delete_branch_armed(hit->branch))
        app.disarm();
    if (branch_button) {
        app.create_branch_from_box();
        return true;
    }
    if (!hit)
        return false;
    run(app, *hit);
    return true;
}

void refs_pointer_motion(GitClientApp& app, orvo_ui::Point at) {
    RefsMemory& memory = app.frame().refs;
    memory.hovered = refs_hit_at(memory, at);
}

} // namespace git_client::ui
