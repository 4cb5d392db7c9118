/*
 * Parses per-locale resources of "key = text" lines into maps kept in one function-local static
 * Installation, and answers lookups from it. install parses every resource into a fresh
 * Installation and assigns it over the static only after all parsing succeeded and the default
 * locale was found, so a failed call changes nothing. install_system takes the wanted locale from
 * the environment through locale_from_posix. lookup falls back from the current locale to the
 * default locale and then to the key itself.
 */
#include "orvo_ui/text/i18n.hpp"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <map>

namespace orvo_ui {
namespace {

using Texts = std::map<std::string, std::string, std::less<>>;

// After a successful install, default_locale and current are both keys of locales. Before one, all
// three are empty, so lookup returns the key.
struct Installation {
    std::map<std::string, Texts, std::less<>> locales;
    std::string default_locale;
    std::string current;
};

Installation& installation() {
    // Built on the first call and shared by every install and lookup.
    static Installation state;
    return state;
}

// Both blanks are required, so "a=b" and "a =b" are rejected as malformed.
constexpr std::string_view separator = " = ";

std::expected<Texts, I18nError> parse_resource(const LocaleResource& resource) {
    Texts texts;
    std::string_view rest = resource.text;
    // Numbering starts at 1 for the messages. Empty text gives an empty map. A last line without a
    // newline, or a blank line (no separator), fails the whole resource.
    for (size_t line_number = 1; !rest.empty(); ++line_number) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return std::unexpected(I18nError{
                fmt::format("localisation resource {}: line {} does not end with a newline",
                            resource.locale, line_number)});
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        // The key ends at the first separator, so the text may contain more: "ok = Yes = Oui"
        // gives key "ok" and text "Yes = Oui".
        const size_t split = line.find(separator);
        const std::string_view key = line.substr(0, split);
        if (split == std::string_view::npos || key.empty() ||
            key.find_first_of(" \t") != std::string_view::npos)
            return std::unexpected(
                I18nError{fmt::format("localisation resource {}: line {} is not \"key = text\": {}",
                                      resource.locale, line_number, line)});
        // A repeated key fails the resource instead of keeping either value.
        if (!texts.emplace(key, line.substr(split + separator.size())).second)
            return std::unexpected(I18nError{fmt::format(
                "localisation resource {}: key {} appears twice", resource.locale, key)});
    }
    return texts;
}

// Null when the locale or the key is missing. The pointer refers into the maps and holds only
// until the next install replaces them.
const std::string* find_text(const Installation& state, std::string_view locale,
                             std::string_view key) {
    const auto texts = state.locales.find(locale);
    if (texts == state.locales.end())
        return nullptr;
    const auto text = texts->second.find(key);
    return text == texts->second.end() ? nullptr : &text->second;
}

} // namespace

std::optional<std::string> locale_from_posix(std::string_view name) {
    // Drops the codeset and the modifier. With neither present, find_first_of gives npos and the
    // whole name stays.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return std::nullopt;
    std::string locale(name);
    std::replace(locale.begin(), locale.end(), '_', '-');
    return locale;
}

std::optional<std::string> locale_from_environment() {
    // Only the first non-empty variable is consulted: LC_ALL=C returns nothing even when LANG
    // names a language.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return locale_from_posix(value);
    }
    return std::nullopt;
}

std::expected<void, I18nError> I18nManager::install(const std::vector<LocaleResource>& resources,
                                                    std::string_view default_locale,
                                                    std::string_view locale) {
    Installation fresh;
    for (const LocaleResource& resource : resources) {
        auto texts = parse_resource(resource);
        if (!texts)
            return std::unexpected(texts.error());
        // Two resources for one locale fail the install instead of merging.
        if (!fresh.locales.emplace(resource.locale, std::move(*texts)).second)
            return std::unexpected(I18nError{
                fmt::format("localisation resource {} is installed twice", resource.locale)});
    }
    if (!fresh.locales.contains(default_locale))
        return std::unexpected(I18nError{
            fmt::format("no localisation resource for the default locale {}", default_locale)});
    fresh.default_locale = default_locale;
    // An unknown locale falls back without partial matching: "de-DE" with only "de" installed
    // gives the default.
    fresh.current = fresh.locales.contains(locale) ? locale : default_locale;
    // One assignment replaces the locales, the default and the current locale together.
    installation() = std::move(fresh);
    return {};
}

std::expected<void, I18nError>
I18nManager::install_system(const std::vector<LocaleResource>& resources,
                            std::string_view default_locale) {
    const std::optional<std::string> wanted = locale_from_environment();
    return install(resources, default_locale, wanted.value_or(std::string(default_locale)));
}

std::string I18nManager::lookup(std::string_view key) {
    const Installation& state = installation();
    if (const std::string* text = find_text(state, state.current, key))
        return *text;
    if (const std::string* text = find_text(state, state.default_locale, key))
        return *text;
    return std::string(key);
}

std::string I18nManager::current_locale() {
    return installation().current;
}

} // namespace orvo_ui
