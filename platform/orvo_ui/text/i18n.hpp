// Localised texts: resources of "key = text" lines per locale, one locale chosen for the
// process, and lookup by key. Process-wide state, used from the UI thread only.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvo_ui {

// One locale's texts: lines of a key, a blank, "=", a blank and the text, each ended by a
// newline.
struct LocaleResource {
    std::string locale; // "en-US"
    std::string text;
};

// Why resources could not be installed: one printable sentence.
struct I18nError {
    std::string message;
    bool operator==(const I18nError&) const = default;
};

// "de_DE.UTF-8" → "de-DE", "fr_FR@euro" → "fr-FR", "en" → "en"; nothing for empty texts and for
// "C" and "POSIX", which name no language.
[[nodiscard]] std::optional<std::string> locale_from_posix(std::string_view name);

// The locale the environment asks for: the first of LC_ALL, LC_MESSAGES and LANG that is set and
// not empty, converted by locale_from_posix; nothing when none of them names a language.
[[nodiscard]] std::optional<std::string> locale_from_environment();

class I18nManager {
  public:
    // Parses every resource and makes `locale` current, or the default locale when no resource
    // is installed for `locale`. Fails, leaving the previous installation in place, when a
    // resource is malformed, a locale or key repeats, or no resource is for the default locale.
    [[nodiscard]] static std::expected<void, I18nError>
    install(const std::vector<LocaleResource>& resources, std::string_view default_locale,
            std::string_view locale);

    // install with the locale of the environment (the default when it asks for none or for one
    // without resources).
    [[nodiscard]] static std::expected<void, I18nError>
    install_system(const std::vector<LocaleResource>& resources, std::string_view default_locale);

    // The current locale's text for `key`, else the default locale's, else the key itself.
    [[nodiscard]] static std::string lookup(std::string_view key);

    // The current locale; empty before the first successful install.
    [[nodiscard]] static std::string current_locale();
};

} // namespace orvo_ui
