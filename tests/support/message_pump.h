// Runs this thread's messages until a condition holds, for tests that wait on
// something delivered through the message loop.
#ifndef ORVAT_TESTS_SUPPORT_MESSAGE_PUMP_H_
#define ORVAT_TESTS_SUPPORT_MESSAGE_PUMP_H_

#include <windows.h>

// Returns whether `done()` became true within `timeout_ms`.
template <typename Condition>
bool PumpMessagesUntil(Condition done, DWORD timeout_ms = 15000) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  MSG message;
  while (!done()) {
    if (GetTickCount64() >= deadline) return false;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  return true;
}

#endif  // ORVAT_TESTS_SUPPORT_MESSAGE_PUMP_H_
