#include "window_centring.h"

namespace orvat {

namespace {

// Widened so that no pair of 32-bit inputs can overflow on the way; the
// result always fits back.
int32_t CentreOnAxis(int64_t low, int64_t high, int64_t extent) {
  return static_cast<int32_t>(low + (high - extent - low) / 2);
}

}  // namespace

WindowOrigin CentreInWorkArea(const WorkArea& area, int32_t width, int32_t height) {
  return {CentreOnAxis(area.left, area.right, width), CentreOnAxis(area.top, area.bottom, height)};
}

}  // namespace orvat
