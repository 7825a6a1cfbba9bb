/*
 * Scales logical lengths by dpi / 96; at 144 the 40-unit strip takes y from 0 through 59.
 */
#include "drag_strip.h"

namespace orvat::standin::demo {

int32_t ToPhysical(int32_t logical, uint32_t dpi) {
  return static_cast<int32_t>(logical * (static_cast<double>(dpi) / 96.0));
}

bool IsInDragStrip(int32_t y, uint32_t dpi) {
  return y >= 0 && y < ToPhysical(kDragStripLogicalHeight, dpi);
}

}  // namespace orvat::standin::demo
