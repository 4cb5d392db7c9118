// The four view settings of the diff view and their persisted "settings" map: reading,
// writing, the setting actions and the per-update synchronisation with the document.
#pragma once

#include "orvo_ui/persistence/persisted_document.hpp"
#include "repo/model.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace git_client {

struct ViewSettings {
    DiffLayout diff_layout = DiffLayout::Unified;
    bool show_whitespace = false;
    bool syntax_highlight = true;
    bool wrap_lines = false;

    bool operator==(const ViewSettings&) const = default;
};

// Keys of the persisted form: the root key and the four keys inside the settings map.
inline constexpr std::string_view settings_key = "settings";
inline constexpr std::string_view diff_layout_key = "diff_layout";
inline constexpr std::string_view show_whitespace_key = "show_whitespace";
inline constexpr std::string_view syntax_highlight_key = "syntax_highlight";
inline constexpr std::string_view wrap_lines_key = "wrap_lines";

// "split" gives split; every other text gives unified.
[[nodiscard]] DiffLayout layout_from_name(std::string_view name);

// Settings map access: the map under the root key "settings"; when that key is absent or holds
// another kind of value, a new empty map is put there first, replacing it. Fails only when the
// document refuses that put.
[[nodiscard]] std::expected<orvo_ui::Map, orvo_ui::DocumentError>
settings_map(orvo_ui::PersistedDocument& document);

// Decodes a settings map key by key; a missing or mistyped value gives that key's default.
[[nodiscard]] ViewSettings decode_settings(const orvo_ui::ConstMap& map);

// Reads the settings, creating the settings map when needed. When the map cannot be put, the
// defaults are answered and nothing is written.
[[nodiscard]] ViewSettings read_settings(orvo_ui::PersistedDocument& document);

// Reads the settings without touching the document: the defaults unless the root key
// "settings" holds a map.
[[nodiscard]] ViewSettings peek_settings(const orvo_ui::PersistedDocument& document);

// Writes all four keys into the settings map (creating it when needed). A failing put is
// ignored and the remaining keys are still written.
void write_settings(orvo_ui::PersistedDocument& document, const ViewSettings& settings);

// --- setting actions (GitClientAction; the JSON encoding lives with the actions) ---

struct SetDiffLayout {
    std::string layout; // "unified" or "split"
    bool operator==(const SetDiffLayout&) const = default;
};
struct SetShowWhitespace {
    bool on = false;
    bool operator==(const SetShowWhitespace&) const = default;
};
struct SetSyntaxHighlight {
    bool on = false;
    bool operator==(const SetSyntaxHighlight&) const = default;
};
struct SetWrapLines {
    bool on = false;
    bool operator==(const SetWrapLines&) const = default;
};

// Variants in declaration order (indices 0 to 3).
using GitClientAction =
    std::variant<SetDiffLayout, SetShowWhitespace, SetSyntaxHighlight, SetWrapLines>;

// The SetDiffLayout action that selects a layout.
[[nodiscard]] SetDiffLayout set_diff_layout(DiffLayout layout);

// The action host's handler: writes the one key the action names into the settings map. A
// failing write (or a settings map that cannot be put) is returned as the action's error.
[[nodiscard]] orvo_ui::DocumentStatus apply_setting_action(const GitClientAction& action,
                                                           orvo_ui::PersistedDocument& document);

// --- synchronisation (second half of the application's update) ---

struct SettingsSync {
    // False from construction to the first update that reaches the settings map; then true
    // for good.
    bool synchronised = false;
    // Set when GIT_CLIENT_SPLIT or the "split" scene chose the construction layout: the first
    // update keeps that layout and writes it instead of the stored one; the other settings are
    // read from the document as usual.
    bool settings_override = false;
    // Why the settings map could not be put into the document at the last update; empty while
    // the document holds the settings. For the application to show; it stops nothing.
    std::optional<orvo_ui::DocumentError> document_error;
};

// First update: the document's settings replace the construction values (except the layout,
// when overridden); then all four are written back. Later updates: the settings follow the
// document. When the document cannot hold the settings map at all, the in-memory settings are kept
// as they are, nothing is written, the reason is recorded in sync.document_error and the step
// counts as not done (a first synchronisation happens at the first update that can reach the map).
void synchronise_settings(SettingsSync& sync, ViewSettings& settings,
                          orvo_ui::PersistedDocument& document);

} // namespace git_client
