#include "window_drag.h"

#include <commctrl.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/owned_handles.h"
#include "frame_controller.h"
#include "frame_state.h"

namespace orvat {

namespace {

constexpr wchar_t kDragRequestsQueuedMessageName[] = L"OrvatFrameDragRequestsQueued";

using Completions = std::vector<DragCompletion>;

// One captured main window's drags.
struct WindowDrags {
  // Under the registry's lock: other threads ask for drags.
  bool closed = false;          // past WM_DESTROY
  bool request_posted = false;  // a queued-requests message is on its way
  Completions requested;        // asked for, not yet taken by the window

  // UI thread only.
  bool loop_running = false;
  Completions waiting;  // answered once no loop runs, in the order they came
};

struct Registry {
  std::mutex mutex;
  std::map<HWND, std::shared_ptr<WindowDrags>> windows;
};

Registry& Drags() {
  static Registry registry;
  return registry;
}

// The caller holds the registry's lock.
std::shared_ptr<WindowDrags> FindLocked(const Registry& registry, HWND window) {
  const auto found = registry.windows.find(window);
  return found != registry.windows.end() ? found->second : nullptr;
}

std::shared_ptr<WindowDrags> Find(HWND window) {
  Registry& registry = Drags();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return FindLocked(registry, window);
}

void AnswerOne(DragCompletion& completion, bool dragged) noexcept {
  try {
    completion(dragged);
  } catch (...) {
    // A completion only answers its caller; one that fails answers nobody.
  }
}

void Answer(Completions completions, bool dragged) noexcept {
  for (DragCompletion& completion : completions) {
    AnswerOne(completion, dragged);
  }
}

void AnswerWaiting(WindowDrags& drags) noexcept {
  Completions answered;
  answered.swap(drags.waiting);
  Answer(std::move(answered), true);
}

// On the UI thread: starts the loop with these callers, or joins the running
// one. Through the window's own procedures, as a press on the caption goes,
// so that everything watching its system commands sees each drag.
void StartOrJoin(HWND window, WindowDrags& drags, Completions callers) noexcept {
  if (drags.closed) {
    Answer(std::move(callers), true);
    return;
  }
  try {
    drags.waiting.insert(drags.waiting.end(), std::make_move_iterator(callers.begin()),
                         std::make_move_iterator(callers.end()));
  } catch (...) {
    Answer(std::move(callers), false);  // out of memory: no drag for them
    return;
  }
  if (!drags.loop_running) {
    // The view takes the capture while the pointer is pressed on it, and
    // would keep the mouse from the loop. During a loop the capture is the
    // loop's own, and letting it go would end the loop.
    ReleaseCapture();
  }
  SendMessageW(window, WM_SYSCOMMAND, kMoveByCaption, 0);
  if (!drags.loop_running) {
    // The loop ran and ended, or something in the chain answered the command
    // without one: either way the drag is over.
    AnswerWaiting(drags);
  }
}

// What a drag does without the controller in the window's chain.
void DragWithoutController(HWND window) noexcept {
  if (IsWindow(window)) {
    ReleaseCapture();
    SendMessageW(window, WM_SYSCOMMAND, kMoveByCaption, 0);
  }
}

// Waits for `done` as a thread blocked in SendMessage waits: what other
// threads send to this thread's windows is answered meanwhile, nothing
// posted is delivered. The window's thread sets `done` when the loop has
// ended or the window goes; should it never run again, this waits as long
// as a SendMessage to it would.
void WaitAnsweringSentMessages(HANDLE done) noexcept {
  for (;;) {
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &done, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
    if (woke != WAIT_OBJECT_0 + 1) {
      return;  // set, or the wait itself failed and cannot go on
    }
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace

bool StartsSizeMoveLoop(WPARAM command) noexcept {
  const WPARAM kind = command & 0xFFF0;
  return kind == SC_MOVE || kind == SC_SIZE;
}

UINT DragRequestsQueuedMessage() noexcept {
  static const UINT message = RegisterWindowMessageW(kDragRequestsQueuedMessageName);
  return message;
}

void RequestMainWindowDrag(DragCompletion completion) noexcept {
  const HWND window = frameState.mainWindow.load(std::memory_order_relaxed);
  if (window == nullptr) {
    AnswerOne(completion, false);
    return;
  }
  bool known = false;
  bool queued = false;
  bool closed = false;
  {
    // One lock both finds the record and queues on it.
    Registry& registry = Drags();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (const std::shared_ptr<WindowDrags> drags = FindLocked(registry, window)) {
      known = true;
      // Once the window is going, the drag is over before it began.
      closed = drags->closed;
      if (!closed && (drags->request_posted ||
                      PostMessageW(window, DragRequestsQueuedMessage(), 0, 0) != FALSE)) {
        drags->request_posted = true;
        try {
          drags->requested.push_back(std::move(completion));
          queued = true;
        } catch (...) {
          // Out of memory: the completion is still the caller's, answered below.
        }
      }
    }
  }
  if (!known) {
    DragWithoutController(window);
    AnswerOne(completion, true);
    return;
  }
  if (!queued) {
    // Closed, or the window's queue is full and nothing would take it.
    AnswerOne(completion, closed);
  }
}

FrameBool DragMainWindow() noexcept {
  const HWND window = frameState.mainWindow.load(std::memory_order_relaxed);
  if (window == nullptr) {
    return 0;
  }
  if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
    // The loop runs inside this call, or, while one runs, the call joins it
    // and returns at once: it cannot wait for a loop below it on its stack.
    if (const std::shared_ptr<WindowDrags> drags = Find(window)) {
      StartOrJoin(window, *drags, {});
    } else {
      DragWithoutController(window);
    }
    return 1;
  }
  // Shared with the completion, which may outlive this call should the wait
  // ever fail.
  struct Answered {
    UniqueHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<bool> dragged{false};
  };
  std::shared_ptr<Answered> answered;
  try {
    answered = std::make_shared<Answered>();
  } catch (...) {
    return 0;
  }
  if (!answered->done) {
    return 0;
  }
  RequestMainWindowDrag([answered](bool dragged) {
    answered->dragged = dragged;
    SetEvent(answered->done.get());
  });
  WaitAnsweringSentMessages(answered->done.get());
  return answered->dragged ? 1 : 0;
}

void OpenWindowDrags(HWND window) noexcept {
  try {
    auto drags = std::make_shared<WindowDrags>();
    Registry& registry = Drags();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.windows[window] = std::move(drags);
  } catch (...) {
    // Out of memory: the window's drags go as they would without the
    // controller.
  }
}

LRESULT RunOrJoinSizeMoveLoop(HWND window, WPARAM command, LPARAM lParam) noexcept {
  // Held for the whole loop: the window, and with it the record, may go
  // while the loop runs.
  const std::shared_ptr<WindowDrags> drags = Find(window);
  if (drags == nullptr) {
    return DefSubclassProc(window, WM_SYSCOMMAND, command, lParam);
  }
  if (drags->loop_running) {
    return 0;  // joined: whoever waits for it is in `waiting` already
  }
  drags->loop_running = true;
  const LRESULT result = DefSubclassProc(window, WM_SYSCOMMAND, command, lParam);
  drags->loop_running = false;
  AnswerWaiting(*drags);
  return result;
}

void TakeQueuedDragRequests(HWND window, bool sent) noexcept {
  // Only a posted copy runs the queue: a sent one would run a whole loop
  // inside its sender's wait. A posted copy that a modal loop dispatches
  // inside someone else's send (the system's move loop that another thread
  // started, a dialog) is taken like any other, and joins the loop that
  // runs. The message carries nothing, so a copy, posted or sent, can only
  // start drags that this process asked for, and answers nobody early.
  const std::shared_ptr<WindowDrags> drags = Find(window);
  if (drags == nullptr) {
    return;
  }
  Completions callers;
  Completions unposted;
  {
    std::lock_guard<std::mutex> lock(Drags().mutex);
    if (!sent) {
      callers.swap(drags->requested);
      drags->request_posted = false;
    } else if (!drags->requested.empty() &&
               PostMessageW(window, DragRequestsQueuedMessage(), 0, 0) == FALSE) {
      // The refused copy may have been taken for the window's own posted
      // one; whoever is queued is told again, or, with the queue full, let
      // go as when it could not be told the first time.
      unposted.swap(drags->requested);
      drags->request_posted = false;
    }
  }
  Answer(std::move(unposted), false);
  if (!callers.empty()) {
    StartOrJoin(window, *drags, std::move(callers));
  }
}

void CloseWindowDrags(HWND window) noexcept {
  const std::shared_ptr<WindowDrags> drags = Find(window);
  if (drags == nullptr) {
    return;
  }
  Completions requested;
  {
    std::lock_guard<std::mutex> lock(Drags().mutex);
    drags->closed = true;
    requested.swap(drags->requested);
  }
  AnswerWaiting(*drags);
  Answer(std::move(requested), true);
}

void ForgetWindowDrags(HWND window) noexcept {
  Registry& registry = Drags();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.windows.erase(window);
}

bool MoveLoopRunning(HWND window) noexcept {
  const std::shared_ptr<WindowDrags> drags = Find(window);
  return drags != nullptr && drags->loop_running;
}

void ResetWindowDrags() noexcept {
  Registry& registry = Drags();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.windows.clear();
}

}  // namespace orvat

FrameBool frame_drag_app_window(void) noexcept { return orvat::DragMainWindow(); }
