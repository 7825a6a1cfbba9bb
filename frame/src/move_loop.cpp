#include "move_loop.h"

#include <commctrl.h>

#include <cstdint>
#include <deque>
#include <utility>

#include "frame_state.h"

namespace orvat {

namespace {

constexpr wchar_t kMoveLoopEndedMessageName[] = L"OrvatFrameMoveLoopEnded";

// A completion waits for the loop it joined, by number: the answers of an
// ended loop may still be queued when the next loop starts.
struct Completion {
  uint64_t loop;
  std::function<void()> run;
};

// UI thread only.
struct MoveLoops {
  std::deque<Completion> completions;  // in the order they joined
  uint64_t started = 0;                // the running loop is the last one started
  uint64_t ended = 0;
};

MoveLoops& Loops() {
  static MoveLoops loops;
  return loops;
}

// Runs the first completions while `due` holds for them.
template <typename Due>
void RunCompletionsWhile(Due due) noexcept {
  std::deque<Completion>& completions = Loops().completions;
  while (!completions.empty() && due(completions.front())) {
    std::function<void()> next = std::move(completions.front().run);
    completions.pop_front();
    try {
      next();
    } catch (...) {
      // A completion only answers a caller; one that fails answers nobody.
    }
  }
}

bool EndedCompletionsWait() noexcept {
  const MoveLoops& loops = Loops();
  return !loops.completions.empty() && loops.completions.front().loop <= loops.ended;
}

// Whoever started the loop is answered when this call has returned to it;
// the joiners come after, from a posted message. If nothing can be posted
// (a full queue, a window already gone), they are answered now, not never.
void AnswerJoinersOfTheEndedLoop(HWND window) noexcept {
  if (EndedCompletionsWait() && PostMessageW(window, MoveLoopEndedMessage(), 0, 0) == FALSE) {
    RunEndedMoveLoopCompletions();
  }
}

}  // namespace

bool MoveLoopRunning() noexcept { return frameState.moveLoopRunning != 0; }

bool MainWindowGoing() noexcept { return frameState.mainWindowGoing != 0; }

bool StartsSizeMoveLoop(WPARAM command) noexcept {
  const WPARAM kind = command & 0xFFF0;
  return kind == SC_MOVE || kind == SC_SIZE;
}

LRESULT RunOrJoinSizeMoveLoop(HWND window, WPARAM command, LPARAM lParam) noexcept {
  if (MoveLoopRunning()) {
    return 0;  // a caller who waits has said so with AfterMoveLoop
  }
  // Answers still queued from an ended loop must not wait for this one.
  RunEndedMoveLoopCompletions();
  MoveLoops& loops = Loops();
  ++loops.started;
  frameState.moveLoopRunning = 1;
  const LRESULT result = DefSubclassProc(window, WM_SYSCOMMAND, command, lParam);
  frameState.moveLoopRunning = 0;
  loops.ended = loops.started;
  AnswerJoinersOfTheEndedLoop(window);
  return result;
}

void AfterMoveLoop(std::function<void()> completion) {
  if (!MoveLoopRunning() || MainWindowGoing()) {
    completion();
    return;
  }
  Loops().completions.push_back({Loops().started, std::move(completion)});
}

UINT MoveLoopEndedMessage() noexcept {
  static const UINT message = RegisterWindowMessageW(kMoveLoopEndedMessageName);
  return message;
}

void RunEndedMoveLoopCompletions() noexcept {
  const uint64_t ended = Loops().ended;
  RunCompletionsWhile([ended](const Completion& next) { return next.loop <= ended; });
}

void ReleaseMoveLoopCallers() noexcept {
  frameState.mainWindowGoing = 1;
  RunCompletionsWhile([](const Completion&) { return true; });
}

}  // namespace orvat
