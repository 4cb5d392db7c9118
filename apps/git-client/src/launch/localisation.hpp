// The client's localised texts, compiled in, and their installation at start-up.
#pragma once

#include "orvo_ui/text/i18n.hpp"

#include <expected>
#include <string>
#include <vector>

namespace git_client {

inline constexpr std::string_view default_locale = "en-US";

// The en-US and de-DE resources.
[[nodiscard]] const std::vector<orvo_ui::LocaleResource>& localisation_resources();

// Installs the resources for the locale of the environment; the error's description otherwise.
[[nodiscard]] std::expected<void, std::string> install_localisation();

} // namespace git_client
