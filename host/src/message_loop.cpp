#include "host/message_loop.h"

#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

namespace orvat {

namespace {

constexpr wchar_t kQueueEndMarkName[] = L"OrvatMessageLoopQueueEnd";

// At most this many messages are delivered after the quit was asked for:
// the bound where the mark is lost (not posted, or taken by a nested loop)
// and a message keeps posting itself.
constexpr int kMostMessagesDeliveredAfterQuit = 10000;

// The UI thread's own: only the thread that runs the loop asks for its end.
thread_local std::optional<int> requested_exit_code;

std::optional<int> TakeRequestedExit() {
  std::optional<int> exit_code = requested_exit_code;
  requested_exit_code.reset();
  return exit_code;
}

// Work put off until the loop has control again, in the order it came.
struct PutOffWork {
  const void* owner;
  std::function<void()> work;
};
thread_local int running_loops = 0;
thread_local std::vector<PutOffWork> put_off;

// Runs what was put off, and what that puts off in turn.
void RunPutOffWork() {
  while (!put_off.empty()) {
    PutOffWork next = std::move(put_off.front());
    put_off.erase(put_off.begin());
    next.work();
  }
}

// Marks the loop running for as long as it lives.
class RunningLoop {
 public:
  RunningLoop() { ++running_loops; }
  ~RunningLoop() {
    --running_loops;
    RunPutOffWork();
  }
  RunningLoop(const RunningLoop&) = delete;
  RunningLoop& operator=(const RunningLoop&) = delete;
};

UINT QueueEndMark() {
  static const UINT message = RegisterWindowMessageW(kQueueEndMarkName);
  return message;
}

void Deliver(const MSG& message) {
  TranslateMessage(&message);
  DispatchMessageW(&message);
  RunPutOffWork();
}

// Delivers the posted messages that were queued when the quit was asked for,
// as the quit message would have waited for them, then takes the quit
// message if it is still there. A mark posted now stands behind them; what
// is posted after it, even by these messages' own handlers, is left, so a
// message that keeps posting itself cannot hold the loop. Never waits.
void DeliverWhatWasQueued() {
  PostThreadMessageW(GetCurrentThreadId(), QueueEndMark(), 0, 0);
  int budget = kMostMessagesDeliveredAfterQuit;
  MSG message;
  while (budget-- > 0 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      return;
    }
    if (message.hwnd == nullptr && message.message == QueueEndMark()) {
      break;
    }
    Deliver(message);
  }
  PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

int EndLoop(int exit_code) {
  RunPutOffWork();
  DeliverWhatWasQueued();
  requested_exit_code.reset();
  return exit_code;
}

}  // namespace

void RequestQuit(int exit_code) {
  requested_exit_code = exit_code;
  PostQuitMessage(exit_code);
}

bool PutOffUntilTheLoopHasControl(const void* owner, std::function<void()> work) {
  if (running_loops == 0) {
    return false;
  }
  put_off.push_back({owner, std::move(work)});
  return true;
}

void WithdrawPutOffWork(const void* owner) {
  for (auto it = put_off.begin(); it != put_off.end();) {
    it = it->owner == owner ? put_off.erase(it) : it + 1;
  }
}

int RunMessageLoop() {
  const RunningLoop running;
  // Not GetMessageW: a message another thread sends is handled inside it,
  // and a nested loop run there (a drag through the table from the app's
  // thread) may take the quit message, leaving GetMessageW waiting for good.
  // Waiting here returns after every message, sent ones included, so the
  // remembered request is seen.
  MSG message;
  for (;;) {
    for (;;) {
      // Sent messages are served inside the peek; what they put off runs
      // once it has returned.
      const BOOL got = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
      RunPutOffWork();
      if (!got) {
        break;
      }
      if (message.message == WM_QUIT) {
        requested_exit_code.reset();
        return static_cast<int>(message.wParam);
      }
      Deliver(message);
      if (std::optional<int> exit_code = TakeRequestedExit()) {
        return EndLoop(*exit_code);
      }
    }
    if (std::optional<int> exit_code = TakeRequestedExit()) {
      return EndLoop(*exit_code);
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

}  // namespace orvat
