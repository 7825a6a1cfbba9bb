// Moving the main window with the pointer, as a press on its caption would.
#include "drag_request.h"
#include "frame_controller.h"
#include "frame_state.h"
#include "move_loop.h"

using orvat::frameState;

FrameBool frame_drag_app_window(void) noexcept {
  const HWND main_window = frameState.mainWindow.load(std::memory_order_relaxed);
  if (main_window == nullptr) {
    return 0;
  }
  if (GetWindowThreadProcessId(main_window, nullptr) == GetCurrentThreadId()) {
    if (orvat::MoveLoopRunning()) {
      // Joins the loop that runs; releasing the capture would end it. The
      // caller is answered by its own AfterMoveLoop, if it needs to wait.
      return 1;
    }
    // Whoever holds the capture on this thread (the view, while the pointer
    // is pressed on it) would otherwise keep the mouse from the move loop.
    ReleaseCapture();
    // What the window's chain answers is no business of the caller's.
    SendMessageW(main_window, WM_SYSCOMMAND, orvat::kMoveByCaption, 0);
    return 1;
  }
  ReleaseCapture();
  orvat::DragFromAnotherThread(main_window);
  return 1;
}
