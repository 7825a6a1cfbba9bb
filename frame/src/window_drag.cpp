// Moving the main window with the pointer, as a press on its caption would.
#include "frame_controller.h"
#include "frame_state.h"
#include "move_loop.h"

namespace {
// SC_MOVE with the caption hit-test code: the system's move loop follows the
// pointer until the button goes up.
constexpr WPARAM kMoveByCaption = SC_MOVE | HTCAPTION;
}  // namespace

FrameBool frame_drag_app_window(void) noexcept {
  const HWND mainWindow = frameState.mainWindow.load(std::memory_order_relaxed);
  if (mainWindow == nullptr) {
    return 0;
  }
  if (GetWindowThreadProcessId(mainWindow, nullptr) == GetCurrentThreadId()) {
    if (MoveLoopRunning()) {
      // Joins the loop that runs; releasing the capture would end it. The
      // caller is answered by its own AfterMoveLoop, if it needs to wait.
      return 1;
    }
    // Whoever holds the capture on this thread (the view, while the pointer
    // is pressed on it) would otherwise keep the mouse from the move loop.
    ReleaseCapture();
    SendMessageW(mainWindow, WM_SYSCOMMAND, kMoveByCaption, 0);
    return 1;
  }
  ReleaseCapture();
  // Non-zero when the window was in a loop already: the drag joined it, and
  // returns when that loop has ended, like one that started its own.
  const LRESULT joined = SendMessageW(mainWindow, WM_SYSCOMMAND, kMoveByCaption, 0);
  if (joined != 0) {
    WaitForJoinedMoveLoop(joined);
  }
  return 1;
}
