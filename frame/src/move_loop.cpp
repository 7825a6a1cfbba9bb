#include "move_loop.h"

#include <commctrl.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "frame_state.h"

namespace {

constexpr wchar_t kMoveLoopEndedMessageName[] = L"OrvatFrameMoveLoopEnded";

// What waits for the running loop's end, in the order it joined. UI thread.
std::deque<std::function<void()>>& Completions() {
  static std::deque<std::function<void()>> completions;
  return completions;
}

// Callers on other threads wait by ticket; tickets complete in order.
struct Tickets {
  std::mutex mutex;
  std::condition_variable completed;
  LRESULT issued = 0;
  LRESULT done = 0;
};

Tickets& JoinTickets() {
  static Tickets tickets;
  return tickets;
}

LRESULT IssueTicket() {
  Tickets& tickets = JoinTickets();
  std::lock_guard<std::mutex> lock(tickets.mutex);
  return ++tickets.issued;
}

void CompleteTicket(LRESULT ticket) {
  Tickets& tickets = JoinTickets();
  {
    std::lock_guard<std::mutex> lock(tickets.mutex);
    if (ticket > tickets.done) {
      tickets.done = ticket;
    }
  }
  tickets.completed.notify_all();
}

// Sent by SendMessage from another thread, which waits for the result.
bool SentByAnotherThread() noexcept { return (InSendMessageEx(nullptr) & ISMEX_SEND) != 0; }

}  // namespace

bool MoveLoopRunning() noexcept { return frameState.moveLoopRunning != 0; }

bool StartsSizeMoveLoop(WPARAM command) noexcept {
  const WPARAM kind = command & 0xFFF0;
  return kind == SC_MOVE || kind == SC_SIZE;
}

LRESULT RunOrJoinSizeMoveLoop(HWND window, WPARAM command, LPARAM lParam) noexcept {
  if (MoveLoopRunning()) {
    // A caller on this thread is answered by whoever called it (see
    // AfterMoveLoop); one on another thread waits for its ticket.
    if (!SentByAnotherThread()) {
      return 0;
    }
    try {
      const LRESULT ticket = IssueTicket();
      AfterMoveLoop([ticket] { CompleteTicket(ticket); });
      return ticket;
    } catch (...) {
      return 0;  // out of memory: the caller goes on at once
    }
  }
  frameState.moveLoopRunning = 1;
  frameState.moveLoopForAnotherThread = SentByAnotherThread() ? 1 : 0;
  const LRESULT result = DefSubclassProc(window, WM_SYSCOMMAND, command, lParam);
  frameState.moveLoopRunning = 0;
  frameState.moveLoopForAnotherThread = 0;
  // Posted, not run here: whoever started the loop is answered first, when
  // this call has returned to it.
  // It carries how many joined this loop: a loop that starts before the
  // message arrives queues its own behind them.
  if (!Completions().empty()) {
    PostMessageW(window, MoveLoopEndedMessage(), Completions().size(), 0);
  }
  return result;
}

void ReleaseMoveLoopCallers() noexcept {
  RunMoveLoopCompletions(kAllMoveLoopCompletions);
  // The caller on another thread that started the loop gets its answer now:
  // it may be the very thread that the window's teardown waits for.
  if (MoveLoopRunning() && frameState.moveLoopForAnotherThread != 0) {
    frameState.moveLoopForAnotherThread = 0;
    ReplyMessage(0);
  }
}

void AfterMoveLoop(std::function<void()> completion) {
  Completions().push_back(std::move(completion));
}

void RunMoveLoopCompletions(size_t count) noexcept {
  std::deque<std::function<void()>>& completions = Completions();
  for (; count > 0 && !completions.empty(); --count) {
    std::function<void()> next = std::move(completions.front());
    completions.pop_front();
    try {
      next();
    } catch (...) {
      // A completion only answers a caller; one that fails answers nobody.
    }
  }
}

UINT MoveLoopEndedMessage() noexcept {
  static const UINT message = RegisterWindowMessageW(kMoveLoopEndedMessageName);
  return message;
}

void WaitForJoinedMoveLoop(LRESULT ticket) noexcept {
  Tickets& tickets = JoinTickets();
  std::unique_lock<std::mutex> lock(tickets.mutex);
  tickets.completed.wait(lock, [&] { return tickets.done >= ticket; });
}
