#include "host/message_loop.h"

#include <windows.h>

#include <optional>

namespace {

// The UI thread's own: only the thread that runs the loop asks for its end.
thread_local std::optional<int> requested_exit_code;

}  // namespace

void RequestQuit(int exit_code) {
  requested_exit_code = exit_code;
  PostQuitMessage(exit_code);
}

int RunMessageLoop() {
  MSG message;
  while (!requested_exit_code) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      return static_cast<int>(message.wParam);
    }
    if (got == -1) {
      break;  // only for invalid arguments, which this call does not pass
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  const int exit_code = requested_exit_code.value_or(0);
  requested_exit_code.reset();
  return exit_code;
}
