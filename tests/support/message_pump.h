// Runs this thread's messages, for tests that wait on something delivered
// through the message loop.
#ifndef ORVAT_TESTS_SUPPORT_MESSAGE_PUMP_H_
#define ORVAT_TESTS_SUPPORT_MESSAGE_PUMP_H_

#include <windows.h>

namespace orvat::test {

namespace detail {

inline bool& InsideDispatch() {
  static bool inside = false;
  return inside;
}

}  // namespace detail

// True while PumpMessagesUntil is dispatching a message, so a callback can
// tell that the message loop called it rather than a direct call.
inline bool InsidePumpDispatch() { return detail::InsideDispatch(); }

// Dispatches this thread's messages until `done()` holds, asking again after
// every message, so nothing queued behind the one that finished it runs.
// Returns whether it held within `timeout_ms`; the deadline only stops a
// broken program from hanging the test. With a condition that never holds it
// runs the loop for that long.
template <typename Condition>
bool PumpMessagesUntil(Condition done, DWORD timeout_ms = 15000) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  while (!done()) {
    if (GetTickCount64() >= deadline) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      detail::InsideDispatch() = true;
      DispatchMessageW(&message);
      detail::InsideDispatch() = false;
      if (done()) return true;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// Dispatches what is queued for this thread now, without waiting.
inline void PumpPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Whether the quit message waits in this thread's queue; takes nothing.
inline bool QuitMessagePending() {
  MSG message;
  return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

// Takes the quit message, if it is there, and nothing else.
inline void DrainQuitMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_MESSAGE_PUMP_H_
