// The arithmetic and decisions behind the top-level window, kept free of
// Win32 calls so they can be checked with tables.
#ifndef ORVAT_HOST_WINDOW_METRICS_H_
#define ORVAT_HOST_WINDOW_METRICS_H_

#include <cstdint>
#include <optional>

// 96 DPI is 100 %: logical pixels are pixels at 96 DPI.
constexpr unsigned kDefaultDpi = 96;

// Logical to physical pixels at `dpi`: scaled in double precision, truncated
// toward zero.
int32_t ScaleToPhysical(int32_t logical, unsigned dpi);

// The dark-mode attribute for a value of "AppsUseLightTheme": 0 means dark,
// anything else light; no value means leave the window alone.
std::optional<int32_t> DarkModeForThemeValue(std::optional<uint32_t> apps_use_light_theme);

#endif  // ORVAT_HOST_WINDOW_METRICS_H_
