// The one owner of the main window's drags and move loops.
//
// A drag comes three ways: the window channel plugin (on the UI thread, from
// inside the engine's dispatch), the table's drag slot called on the UI
// thread, and the same slot called from any other thread. Each captured main
// window keeps one record here: whether the system's move or size loop runs
// on it, who waits for that loop, who asked for a drag that the window has
// not taken yet, and whether the window is past its WM_DESTROY.
//
// The rules, decided here and nowhere else:
// - A drag asked for while a loop runs joins it: no second loop is nested
//   inside the first, and the caller is answered when the loop has ended,
//   in the order the callers came.
// - Only the UI thread runs a loop, and never inside the caller of a
//   request: requests are queued and taken from a message posted to the
//   window. Only the table's slot on the UI thread runs the loop inside the
//   call, as the exported interface promises.
// - The UI thread releases the mouse capture it holds before a loop starts.
// - The queue is taken only from a posted copy of the message, also when a
//   modal loop dispatches it inside another thread's send; a sent copy, from
//   any thread or process, is refused, and a refusal posts again for whoever
//   is queued, so that no request is left waiting for a message that came.
// - At WM_DESTROY the record closes under its lock: everyone who waits or
//   asked is answered then, before the engine is torn down, and a later
//   request is answered at once, with nothing sent or posted to the window.
//   Should something in front of the controller answer WM_DESTROY itself,
//   the same happens at WM_NCDESTROY.
// - A window the controller could not subclass has no record: a drag then
//   does what it would without the controller, a plain WM_SYSCOMMAND.
#ifndef ORVAT_FRAME_WINDOW_DRAG_H_
#define ORVAT_FRAME_WINDOW_DRAG_H_

#include <windows.h>

#include "frame/frame_api.h"
#include "frame/frame_drag.h"

namespace orvat {

// SC_MOVE with the caption hit-test code: the system's move loop follows the
// pointer until the button goes up, as after a press on the caption.
inline constexpr WPARAM kMoveByCaption = SC_MOVE | HTCAPTION;

// Whether a WM_SYSCOMMAND starts the system's move or size loop.
bool StartsSizeMoveLoop(WPARAM command) noexcept;

// The table's drag slot, from any thread.
FrameBool DragMainWindow() noexcept;

// The main window's side, on the UI thread.
// A main window was captured and its procedure is in the chain.
void OpenWindowDrags(HWND window) noexcept;
// Its WM_SYSCOMMAND for a move or size: runs the loop by passing the command
// on, or joins the running one and returns 0.
LRESULT RunOrJoinSizeMoveLoop(HWND window, WPARAM command, LPARAM lParam) noexcept;
// The message that takes the queued requests, and its handling; `sent` says
// whether this copy was sent rather than posted (sent_command_watch.h).
UINT DragRequestsQueuedMessage() noexcept;
void TakeQueuedDragRequests(HWND window, bool sent) noexcept;
// WM_DESTROY: answers everyone, and from now on nobody waits.
void CloseWindowDrags(HWND window) noexcept;
// WM_NCDESTROY: CloseWindowDrags, should WM_DESTROY not have come, before the
// message goes on; once it has been passed on, ForgetWindowDrags: the record
// goes.
void ForgetWindowDrags(HWND window) noexcept;

// Whether a loop runs on `window`. UI thread only. For tests and
// diagnostics: nothing in the product asks.
bool MoveLoopRunning(HWND window) noexcept;

// Every record gone: for tests, which start the controller again.
void ResetWindowDrags() noexcept;

}  // namespace orvat

#endif  // ORVAT_FRAME_WINDOW_DRAG_H_
