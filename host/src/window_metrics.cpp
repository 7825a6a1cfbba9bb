/*
 * Scales logical lengths to a DPI and maps the theme setting to a dark-mode flag.
 */
#include "host/window_metrics.h"

int32_t ScaleToPhysical(int32_t logical, unsigned dpi) {
  const double scale = static_cast<double>(dpi) / kDefaultDpi;
  // The cast cuts toward zero: at scale 1.5, 5 gives 7.
  return static_cast<int32_t>(logical * scale);
}

std::optional<int32_t> DarkModeForThemeValue(std::optional<uint32_t> apps_use_light_theme) {
  if (!apps_use_light_theme) {
    return std::nullopt;
  }
  return *apps_use_light_theme == 0 ? 1 : 0;
}
