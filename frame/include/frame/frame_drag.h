// What a drag started on the UI thread needs of the frame controller (the
// window channel plugin starts one): the drag entry of the exported table,
// and a way to answer once the move loop the drag joined has ended.
#ifndef ORVAT_FRAME_FRAME_DRAG_H_
#define ORVAT_FRAME_FRAME_DRAG_H_

#include <functional>

#include "frame/frame_api.h"

namespace orvat {

// The table that bitsdojo_window_api returned at static initialisation.
const FrameApiTable* SavedFrameApiTable() noexcept;

// Whether the system's move or size loop runs on the main window. UI thread
// only.
bool MoveLoopRunning() noexcept;

// Runs `completion` on the UI thread once the running loop has ended, after
// the completions that joined it before. With no loop running, or once the
// window is going, it runs at once. UI thread only. May throw bad_alloc.
void AfterMoveLoop(std::function<void()> completion);

}  // namespace orvat

#endif  // ORVAT_FRAME_FRAME_DRAG_H_
