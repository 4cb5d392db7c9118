// The Branches & Remotes screen as the frame calls it: the application's state in, presses,
// the wheel and the scrolling keys out to the application's entry points.
#include "app/git_client_app.hpp"
#include "core/text.hpp"
#include "orvo_ui/widgets/scroll_bar.hpp"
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
        // The second press of a double-click has not read the question.
        if (app.frame().press.quick_repeat)
            return;
        app.reference_action(reference_action::Delete{hit.branch, true});
        return;
    case RefsHitKind::ApplyStash:
        app.reference_action(reference_action::ApplyStash{hit.number});
        return;
    }
}

// Every press but the one that confirms the armed "Delete?" disarms it.
void disarm_unless_confirming(GitClientApp& app, const RefsHit* hit) {
    if (!hit || hit->kind != RefsHitKind::Delete || !app.delete_branch_armed(hit->branch))
        app.disarm();
}

// The card whose rectangle (or, with `body_only`, whose body) contains the point.
std::optional<RefsCard> card_at(const RefsMemory& memory, orvo_ui::Point at, bool body_only) {
    for (size_t i = 0; i < memory.cards.size(); ++i) {
        const RefsCardView& card = memory.cards[i];
        if ((body_only ? card.body : card.card).contains(at))
            return static_cast<RefsCard>(i);
    }
    return std::nullopt;
}

// Moves a card's offset to `offset`, kept within what the last frame's card scrolls through.
void scroll_card_to(GitClientApp& app, RefsCard card, double offset) {
    const auto i = static_cast<size_t>(card);
    const RefsCardView& view = app.frame().refs.cards[i];
    app.scroll().cards[i] = orvo_ui::scrolling::clamp(offset, view.content, view.body.h);
}

// The card whose rows hold a hit entry.
RefsCard card_of(RefsHitKind kind) {
    return kind == RefsHitKind::ApplyStash ? RefsCard::Stashes : RefsCard::Branches;
}

// Typing into a card that takes a filter narrows its rows: text adds, Backspace takes the last
// character back, and Escape empties a filter before a second one lets go of the card.
bool edit_card_filter(GitClientApp& app, RefsCard card, const orvo_ui::KeyEvent& key) {
    if (card != RefsCard::Branches && card != RefsCard::Tags)
        return false;
    const std::string& filter = app.card_filter(card);
    if (key.key == orvo_ui::Key::Escape && !filter.empty()) {
        app.set_card_filter(card, "");
        return true;
    }
    if (key.key == orvo_ui::Key::Backspace) {
        app.set_card_filter(card, std::string(without_last_character(filter)));
        return true;
    }
    if (key.text.empty() || key.modifiers.command() || key.key != orvo_ui::Key::Character)
        return false;
    app.set_card_filter(card, filter + key.text);
    return true;
}

} // namespace

void draw_refs_screen(GitClientApp& app, const PaintContext& paint, const orvo_ui::Rect& area) {
    const auto* armed = std::get_if<DeleteBranchArmed>(&app.pending_confirmation());
    paint_refs_screen(paint, area, app.snapshot(), app.in_mode<OpenRepository>(),
                      app.branch_input(), app.frame().refs,
                      {.offsets = app.scroll().cards,
                       .focused = app.focused_card(),
                       .armed_delete = armed ? armed->name : std::string_view(),
                       .branch_filter = app.card_filter(RefsCard::Branches),
                       .tag_filter = app.card_filter(RefsCard::Tags),
                       .mark = app.card_mark()});
}

bool refs_click(GitClientApp& app, orvo_ui::Point at) {
    const RefsMemory& memory = app.frame().refs;
    const bool branch_button = memory.branch_button.contains(at);
    const std::optional<size_t> index = branch_button ? std::nullopt : refs_hit_at(memory, at);
    // The entry point may reload the snapshot; the press works on its own copy.
    const std::optional<RefsHit> hit =
        index ? std::optional<RefsHit>(memory.hits[*index]) : std::nullopt;
    disarm_unless_confirming(app, hit ? &*hit : nullptr);
    if (branch_button) {
        app.create_branch_from_box();
        return true;
    }
    if (hit) {
        run(app, *hit);
        return true;
    }
    if (const std::optional<RefsCard> card = card_at(memory, at, true)) {
        app.focus_card(*card);
        return true;
    }
    return false;
}

void press_refs_entry(GitClientApp& app, const RefsHit& hit) {
    if (!hit.in_view) {
        const RefsCard card = card_of(hit.kind);
        const auto i = static_cast<size_t>(card);
        const RefsCardView& view = app.frame().refs.cards[i];
        const double offset = app.scroll().cards[i];
        const double top = hit.rect.top() - view.body.top() + offset;
        scroll_card_to(app, card,
                       orvo_ui::scrolling::reveal(offset, top, top + hit.rect.h, view.body.h));
    }
    disarm_unless_confirming(app, &hit);
    run(app, hit);
}

void refs_pointer_motion(GitClientApp& app, orvo_ui::Point at) {
    RefsMemory& memory = app.frame().refs;
    memory.hovered = refs_hit_at(memory, at);
}

bool refs_wheel(GitClientApp& app, orvo_ui::Point at, double delta) {
    const std::optional<RefsCard> card = card_at(app.frame().refs, at, false);
    if (!card)
        return false;
    scroll_card_to(app, *card, app.scroll().cards[static_cast<size_t>(*card)] - delta);
    return true;
}

bool refs_key(GitClientApp& app, const orvo_ui::KeyEvent& event) {
    const std::optional<RefsCard> card = app.focused_card();
    if (!card)
        return false;
    if (edit_card_filter(app, *card, event))
        return true;
    if (event.key == orvo_ui::Key::Escape) {
        app.clear_focus();
        return true;
    }
    const std::optional<orvo_ui::scrolling::Step> step = orvo_ui::scrolling::step_of(event.key);
    if (!step)
        return false;
    const auto i = static_cast<size_t>(*card);
    const RefsCardView& view = app.frame().refs.cards[i];
    app.scroll().cards[i] =
        orvo_ui::scrolling::stepped(*step, app.scroll().cards[i], view.pitch, view.body.h,
                                    orvo_ui::scrolling::limit(view.content, view.body.h));
    return true;
}

} // namespace git_client::ui
