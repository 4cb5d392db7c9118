/*
 * Maps the four view settings to and from the document's "settings" map. Reads decode each key on
 * its own and fall back to that key's default. Writers go through settings_map, which puts an
 * empty map first when none is there, so every function here except peek_settings may change the
 * document. synchronise_settings runs on each update: its first run that reaches the map merges
 * the stored values with the construction layout and writes all four back, and later runs only
 * follow the document.
 */
#include "settings/view_settings.hpp"

#include <utility>

namespace git_client {

DiffLayout layout_from_name(std::string_view name) {
    // Only the exact text "split" matches; "Split", "" and any other text give unified.
    return name == "split" ? DiffLayout::Split : DiffLayout::Unified;
}

std::expected<orvo_ui::Map, orvo_ui::DocumentError>
settings_map(orvo_ui::PersistedDocument& document) {
    auto root = document.root();
    // An existing map is reused as it is; otherwise put_map replaces whatever the key held with a
    // new empty map, and its failure is the only error returned.
    if (auto map = root.get_map(settings_key))
        return std::move(*map);
    return root.put_map(settings_key);
}

ViewSettings decode_settings(const orvo_ui::ConstMap& map) {
    // Each key falls back on its own: a map holding only wrap_lines = true decodes as unified,
    // whitespace off, highlighting on and wrapping on.
    const ViewSettings defaults;
    ViewSettings settings;
    settings.diff_layout =
        map.get_text(diff_layout_key)
            .transform([](const std::string& text) { return layout_from_name(text); })
            .value_or(defaults.diff_layout);
    settings.show_whitespace = map.get_bool(show_whitespace_key).value_or(defaults.show_whitespace);
    settings.syntax_highlight =
        map.get_bool(syntax_highlight_key).value_or(defaults.syntax_highlight);
    settings.wrap_lines = map.get_bool(wrap_lines_key).value_or(defaults.wrap_lines);
    return settings;
}

ViewSettings read_settings(orvo_ui::PersistedDocument& document) {
    auto map = settings_map(document);
    if (!map)
        return ViewSettings{};
    return decode_settings(*map);
}

// Unlike read_settings this takes the document as const and never puts the map, so a document
// without one still reads as the defaults.
ViewSettings peek_settings(const orvo_ui::PersistedDocument& document) {
    const auto map = document.root().get_map(settings_key);
    if (!map)
        return ViewSettings{};
    return decode_settings(*map);
}

namespace {

void write_into(orvo_ui::Map& map, const ViewSettings& settings) {
    // Each put may fail on its own; the others are still written.
    (void)map.put_text(diff_layout_key, layout_name(settings.diff_layout));
    (void)map.put_bool(show_whitespace_key, settings.show_whitespace);
    (void)map.put_bool(syntax_highlight_key, settings.syntax_highlight);
    (void)map.put_bool(wrap_lines_key, settings.wrap_lines);
}

} // namespace

void write_settings(orvo_ui::PersistedDocument& document, const ViewSettings& settings) {
    if (auto map = settings_map(document))
        write_into(*map, settings);
}

SetDiffLayout set_diff_layout(DiffLayout layout) {
    return SetDiffLayout{std::string(layout_name(layout))};
}

orvo_ui::DocumentStatus apply_setting_action(const GitClientAction& action,
                                             orvo_ui::PersistedDocument& document) {
    auto map = settings_map(document);
    if (!map)
        return std::unexpected(std::move(map.error()));
    struct Writer {
        orvo_ui::Map& map;
        orvo_ui::DocumentStatus operator()(const SetDiffLayout& a) const {
            // The text goes through layout_from_name and back through layout_name, so an unknown
            // layout text is stored as the unified layout's name rather than copied.
            return map.put_text(diff_layout_key, layout_name(layout_from_name(a.layout)));
        }
        orvo_ui::DocumentStatus operator()(const SetShowWhitespace& a) const {
            return map.put_bool(show_whitespace_key, a.on);
        }
        orvo_ui::DocumentStatus operator()(const SetSyntaxHighlight& a) const {
            return map.put_bool(syntax_highlight_key, a.on);
        }
        orvo_ui::DocumentStatus operator()(const SetWrapLines& a) const {
            return map.put_bool(wrap_lines_key, a.on);
        }
    };
    // Exactly one key is written per action, and that put's status becomes the action's result.
    return std::visit(Writer{*map}, action);
}

void synchronise_settings(SettingsSync& sync, ViewSettings& settings,
                          orvo_ui::PersistedDocument& document) {
    auto map = settings_map(document);
    if (!map) {
        // The document cannot hold the settings: it has nothing to say, so the window goes on
        // with the settings it has (construction values, override and its own switches). A
        // first synchronisation that did not happen stays due for when the document recovers.
        sync.document_error = std::move(map.error());
        return;
    }
    // Reaching the map clears any error recorded by an earlier update.
    sync.document_error.reset();
    if (sync.synchronised) {
        settings = decode_settings(*map);
        return;
    }
    // The override chooses the layout only; the other settings are the user's as stored.
    const DiffLayout construction_layout = settings.diff_layout;
    settings = decode_settings(*map);
    if (sync.settings_override)
        settings.diff_layout = construction_layout;
    // All four keys are written, so keys that were missing are stored with their defaults, unless
    // a put fails.
    write_into(*map, settings);
    sync.synchronised = true;
}

} // namespace git_client
