#include "host/message_loop.h"

#include <windows.h>

#include <optional>

namespace {

// The UI thread's own: only the thread that runs the loop asks for its end.
thread_local std::optional<int> requested_exit_code;

std::optional<int> TakeRequestedExit() {
  std::optional<int> exit_code = requested_exit_code;
  requested_exit_code.reset();
  return exit_code;
}

}  // namespace

void RequestQuit(int exit_code) {
  requested_exit_code = exit_code;
  PostQuitMessage(exit_code);
}

int RunMessageLoop() {
  // Not GetMessageW: a message another thread sends is handled inside it,
  // and a nested loop run there (a drag through the table from the app's
  // thread) may take the quit message, leaving GetMessageW waiting for good.
  // Waiting here returns after every message, sent ones included, so the
  // remembered request is seen.
  MSG message;
  for (;;) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        requested_exit_code.reset();
        return static_cast<int>(message.wParam);
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
      if (std::optional<int> exit_code = TakeRequestedExit()) {
        return *exit_code;
      }
    }
    if (std::optional<int> exit_code = TakeRequestedExit()) {
      return *exit_code;
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}
