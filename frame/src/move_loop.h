// One system move or size loop at a time on the main window.
//
// The system's loop dispatches messages while it runs, so a second drag (a
// "dragAppWindow" on the channel, the table's drag slot from another thread,
// or the user's press on the caption) would otherwise reach the window inside
// the first loop and nest a second loop in it, answering its callers in
// reverse order. Instead, a drag asked for while a loop runs joins that loop:
// it starts nothing, and its caller is answered once the loop has ended,
// after the caller that started it, in the order the drags were asked for.
#ifndef ORVAT_FRAME_MOVE_LOOP_H_
#define ORVAT_FRAME_MOVE_LOOP_H_

#include <windows.h>

#include <cstddef>
#include <functional>

// UI thread only.
bool MoveLoopRunning() noexcept;

// Whether a WM_SYSCOMMAND starts the system's move or size loop.
bool StartsSizeMoveLoop(WPARAM command) noexcept;

// The main window's WM_SYSCOMMAND for a move or size: runs the loop by
// passing the command on, or joins the running one.
LRESULT RunOrJoinSizeMoveLoop(HWND window, WPARAM command, LPARAM lParam) noexcept;

// Runs `completion` on the UI thread once the running loop has ended, after
// the completions queued before it. UI thread only, while a loop runs.
void AfterMoveLoop(std::function<void()> completion);

// Runs the first `count` completions: those of an ended loop (the count its
// MoveLoopEndedMessage carries), or all when the window goes.
void RunMoveLoopCompletions(size_t count) noexcept;
inline constexpr size_t kAllMoveLoopCompletions = static_cast<size_t>(-1);

// The main window is going: everyone who waits for the running loop is
// answered now, the caller on another thread that started it included.
void ReleaseMoveLoopCallers() noexcept;

// Posted to the main window when a loop with joiners has ended; wParam is
// how many joined it.
UINT MoveLoopEndedMessage() noexcept;

// A caller on another thread whose drag joined a running loop: the value its
// WM_SYSCOMMAND returned. Waits until that loop has ended.
void WaitForJoinedMoveLoop(LRESULT ticket) noexcept;

#endif  // ORVAT_FRAME_MOVE_LOOP_H_
