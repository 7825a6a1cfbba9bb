// The view's colours, following the user's app theme.
#ifndef ORVAT_STANDIN_ENGINE_PALETTE_H_
#define ORVAT_STANDIN_ENGINE_PALETTE_H_

#include <windows.h>

#include <optional>

namespace orvat::standin::engine {

struct ViewPalette {
  COLORREF background;
  COLORREF text;
};

inline constexpr ViewPalette kLightPalette{RGB(0xF3, 0xF3, 0xF3), RGB(0x1B, 0x1B, 0x1B)};
inline constexpr ViewPalette kDarkPalette{RGB(0x20, 0x20, 0x20), RGB(0xF0, 0xF0, 0xF0)};

// Dark only when the user asked apps for dark (the value is 0); a missing or
// unreadable value means light, as it does for Windows' own apps.
ViewPalette PaletteForAppsUseLightTheme(std::optional<DWORD> apps_use_light_theme);

// HKCU ...\Themes\Personalize "AppsUseLightTheme", if it can be read.
std::optional<DWORD> ReadAppsUseLightTheme();

}  // namespace orvat::standin::engine

#endif  // ORVAT_STANDIN_ENGINE_PALETTE_H_
