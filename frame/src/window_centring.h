// Where a new window goes: the middle of a monitor's work area.
#ifndef ORVAT_FRAME_WINDOW_CENTRING_H_
#define ORVAT_FRAME_WINDOW_CENTRING_H_

#include <cstdint>

namespace orvat {

struct WorkArea {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct WindowOrigin {
  int32_t x;
  int32_t y;
};

// The origin that centres a window of the given size in `area`. Halves are
// cut toward zero, so a window larger than the area starts before its edge.
WindowOrigin CentreInWorkArea(const WorkArea& area, int32_t width, int32_t height);

}  // namespace orvat

#endif  // ORVAT_FRAME_WINDOW_CENTRING_H_
