// Moving the main window with the pointer, as a press on its caption would.
#include "frame_controller.h"
#include "frame_state.h"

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
  // Whoever holds the capture on this thread (the view, while the pointer is
  // pressed on it) would otherwise keep the mouse from the move loop.
  ReleaseCapture();
  SendMessageW(mainWindow, WM_SYSCOMMAND, kMoveByCaption, 0);
  return 1;
}
