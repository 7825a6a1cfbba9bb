// Which look the window's frame takes, from the user's app theme setting;
// free of Win32 calls so it can be checked with a table.
#ifndef ORVAT_HOST_THEME_DECISION_H_
#define ORVAT_HOST_THEME_DECISION_H_

#include <cstdint>
#include <optional>

namespace orvat {

// The dark-mode attribute for a value of "AppsUseLightTheme": 0 means dark,
// anything else light; no value means leave the window alone.
std::optional<int32_t> DarkModeForThemeValue(std::optional<uint32_t> apps_use_light_theme);

}  // namespace orvat

#endif  // ORVAT_HOST_THEME_DECISION_H_
