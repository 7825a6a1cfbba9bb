/*
 * Turns 0 into dark (1), other values into light (0), absent into none.
 */
#include "host/theme_decision.h"

namespace orvat {

std::optional<int32_t> DarkModeForThemeValue(std::optional<uint32_t> apps_use_light_theme) {
  if (!apps_use_light_theme) {
    return std::nullopt;
  }
  return *apps_use_light_theme == 0 ? 1 : 0;
}

}  // namespace orvat
