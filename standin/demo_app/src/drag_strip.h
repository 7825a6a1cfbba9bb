// Where a press on the view starts a window drag: the strip at its top, as
// tall as a caption would be.
#ifndef ORVAT_DEMO_APP_DRAG_STRIP_H_
#define ORVAT_DEMO_APP_DRAG_STRIP_H_

#include <cstdint>

namespace orvat::standin::demo {

inline constexpr int32_t kDragStripLogicalHeight = 40;

// `y` is in the view's client coordinates, physical pixels at `dpi`.
bool IsInDragStrip(int32_t y, uint32_t dpi);

// A logical length in physical pixels at `dpi`, truncated as the host does.
int32_t ToPhysical(int32_t logical, uint32_t dpi);

}  // namespace orvat::standin::demo

#endif  // ORVAT_DEMO_APP_DRAG_STRIP_H_
