// A drag asked for through the table from a thread other than the window's.
//
// The caller does not wait inside a sent WM_SYSCOMMAND: the window's answer to
// that is whatever its chain answers (the engine, a plugin's delegate,
// DefWindowProcW), and a cross-thread send can only be answered early while it
// is the innermost one, which it no longer is once a close or anything else
// has been sent into the loop. Instead the caller registers a waiter and
// sends a private request that only the frame controller handles. The window
// takes the waiter, lets the send return at once and runs or joins the loop
// on its own thread; the caller waits on the waiter, which is released when
// the loop has ended, or when the window goes.
#ifndef ORVAT_FRAME_DRAG_REQUEST_H_
#define ORVAT_FRAME_DRAG_REQUEST_H_

#include <windows.h>

namespace orvat {

// The caller's side: returns once the drag is over, or at once when the
// request never reached the window.
void DragFromAnotherThread(HWND main_window) noexcept;

// The private request; wParam names the caller's waiter. Unknown names (a
// foreign sender's, or a request already taken) are ignored.
UINT DragRequestMessage() noexcept;

// The window's side, on the UI thread.
void CarryOutDragRequest(HWND window, WPARAM waiter_id) noexcept;

// The window is going: every caller whose drag started a loop that still
// runs is released now. Joiners are released with the loop's completions.
void ReleaseDragStarters() noexcept;

}  // namespace orvat

#endif  // ORVAT_FRAME_DRAG_REQUEST_H_
