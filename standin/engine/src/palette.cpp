/*
 * Maps the user's registry setting to one of two fixed palettes.
 */
#include "palette.h"

namespace orvat::standin::engine {

ViewPalette PaletteForAppsUseLightTheme(std::optional<DWORD> apps_use_light_theme) {
  // An empty optional never equals a DWORD, so a missing value falls through to light, as does 1.
  return apps_use_light_theme == DWORD{0} ? kDarkPalette : kLightPalette;
}

std::optional<DWORD> ReadAppsUseLightTheme() {
  DWORD value = 0;
  DWORD size = sizeof(value);
  const LSTATUS status = RegGetValueW(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return value;
}

}  // namespace orvat::standin::engine
