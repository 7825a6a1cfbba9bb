/*
 * Pure transitions: the caller stores the returned flags and resizes the view if told to.
 */
#include "size_move_state.h"

namespace orvat {

SizeMoveStep NextSizeMoveStep(SizeMoveFlags current, SizeMoveEvent event) {
  switch (event) {
    case SizeMoveEvent::kEnterSizeMove:
      return {{1, current.dpiChangedInSizeMove}, false};
    case SizeMoveEvent::kDpiChanged:
      return {{current.inSizeMove, current.inSizeMove == 1 ? 1 : current.dpiChangedInSizeMove},
              true};
    case SizeMoveEvent::kExitSizeMove:
      // Decided by the old flag: a loop without a DPI change resizes nothing.
      return {{0, 0}, current.dpiChangedInSizeMove != 0};
  }
  return {current, false};
}

}  // namespace orvat
