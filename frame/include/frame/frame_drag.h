// Dragging the main window, for callers that must not run the system's move
// loop where they stand (the window channel plugin answers from inside the
// engine's dispatch of a method call).
#ifndef ORVAT_FRAME_FRAME_DRAG_H_
#define ORVAT_FRAME_FRAME_DRAG_H_

#include <functional>

namespace orvat {

// Runs once per request: true when the drag's move loop has ended (or was
// never needed because the window went), false when no drag could be asked
// for (no main window, or its queue would take nothing).
using DragCompletion = std::function<void(bool dragged)>;

// Asks for a drag of the main window from any thread. The loop starts, or
// the running one is joined, from the window's own queue once the caller's
// current message has returned; `completion` then runs on the UI thread
// when that loop has ended. When nothing can be asked for, it runs at once
// on the calling thread. A completion that throws keeps no other from running.
void RequestMainWindowDrag(DragCompletion completion) noexcept;

}  // namespace orvat

#endif  // ORVAT_FRAME_FRAME_DRAG_H_
