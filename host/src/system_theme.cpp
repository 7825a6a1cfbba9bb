/*
 * Carries the user's light or dark app setting from the registry to the window's frame, by way of
 * DarkModeForThemeValue. With no readable setting the frame is left as it is.
 */
#include "host/system_theme.h"

#include <dwmapi.h>

#include "host/theme_decision.h"

namespace orvat {

namespace {

// Older SDKs lack it; Windows 10 20H1 and later honour it.
constexpr DWORD kDwmUseImmersiveDarkMode = 20;

constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAppsUseLightThemeValue[] = L"AppsUseLightTheme";

}  // namespace

std::optional<uint32_t> ReadAppsUseLightTheme() {
  DWORD value = 0;
  DWORD size = sizeof(value);
  // The type flag makes a value that is not a DWORD fail here, so it counts as absent.
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue,
                                      RRF_RT_REG_DWORD, nullptr, &value, &size);
  if (status != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

void ApplySystemTheme(HWND hwnd, WindowAttributeSetter set_attribute) {
  const std::optional<int32_t> dark = DarkModeForThemeValue(ReadAppsUseLightTheme());
  if (!dark) {
    return;
  }
  // A caller may pass its own setter; null means the real DWM call.
  if (set_attribute == nullptr) {
    set_attribute = DwmSetWindowAttribute;
  }
  const BOOL enable_dark_mode = *dark;
  set_attribute(hwnd, kDwmUseImmersiveDarkMode, &enable_dark_mode, sizeof(enable_dark_mode));
}

}  // namespace orvat
