// What the main window remembers about the system's move/size loop: a DPI
// change inside the loop resizes the view at once and again when the loop ends,
// because the final client size is known only then.
#ifndef ORVAT_FRAME_SIZE_MOVE_STATE_H_
#define ORVAT_FRAME_SIZE_MOVE_STATE_H_

#include <cstdint>

namespace orvat {

struct SizeMoveFlags {
  int32_t inSizeMove;
  int32_t dpiChangedInSizeMove;
};

enum class SizeMoveEvent { kEnterSizeMove, kDpiChanged, kExitSizeMove };

struct SizeMoveStep {
  SizeMoveFlags next;
  bool resync_view;
};

SizeMoveStep NextSizeMoveStep(SizeMoveFlags current, SizeMoveEvent event);

}  // namespace orvat

#endif  // ORVAT_FRAME_SIZE_MOVE_STATE_H_
