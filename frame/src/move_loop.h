// One system move or size loop at a time on the main window.
//
// The system's loop dispatches messages while it runs, so a second drag (a
// "dragAppWindow" on the channel, the table's drag slot from another thread,
// or the user's press on the caption) would otherwise reach the window inside
// the first loop and nest a second loop in it. Instead, a drag asked for
// while a loop runs joins that loop: it starts nothing, and a caller who
// waits for it is answered once that loop has ended.
//
// What holds for the answers:
// - A joiner is answered after the loop it joined has ended, never while it
//   runs, and never later than the start of the next loop.
// - Joiners are answered in the order they joined. A starter on the UI thread
//   (the channel plugin) is answered before them: they wait for a message
//   posted at the loop's end. Should that post fail, they are answered at
//   once instead, before it.
// - When the window goes, everyone who waits is answered at its WM_DESTROY,
//   before the engine is torn down, in no promised order; whoever asks to
//   wait after that is answered at once.
#ifndef ORVAT_FRAME_MOVE_LOOP_H_
#define ORVAT_FRAME_MOVE_LOOP_H_

#include <windows.h>

#include "frame/frame_drag.h"

namespace orvat {

// SC_MOVE with the caption hit-test code: the system's move loop follows the
// pointer until the button goes up, as after a press on the caption.
inline constexpr WPARAM kMoveByCaption = SC_MOVE | HTCAPTION;

// Whether a WM_SYSCOMMAND starts the system's move or size loop.
bool StartsSizeMoveLoop(WPARAM command) noexcept;

// The main window's WM_SYSCOMMAND for a move or size: runs the loop by
// passing the command on, or joins the running one (and returns 0).
LRESULT RunOrJoinSizeMoveLoop(HWND window, WPARAM command, LPARAM lParam) noexcept;

// The message posted to the main window when a loop with joiners has ended,
// and what it does: answers the joiners of every loop that has ended.
UINT MoveLoopEndedMessage() noexcept;
void RunEndedMoveLoopCompletions() noexcept;

// The main window is going: everyone who waits for a loop is answered now,
// and from now on nobody is made to wait.
void ReleaseMoveLoopCallers() noexcept;

// Whether the main window has gone past its WM_DESTROY.
bool MainWindowGoing() noexcept;

}  // namespace orvat

#endif  // ORVAT_FRAME_MOVE_LOOP_H_
