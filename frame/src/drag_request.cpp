#include "drag_request.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "move_loop.h"

namespace orvat {

namespace {

constexpr wchar_t kDragRequestMessageName[] = L"OrvatFrameDragRequest";

class Waiter {
 public:
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    released_changed_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    released_changed_.wait(lock, [this] { return released_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_changed_;
  bool released_ = false;
};

// Waiters registered by callers and not yet taken by the window.
struct PendingWaiters {
  std::mutex mutex;
  std::map<WPARAM, std::shared_ptr<Waiter>> by_id;
  WPARAM last_id = 0;
};

PendingWaiters& Pending() {
  static PendingWaiters pending;
  return pending;
}

WPARAM Register(std::shared_ptr<Waiter> waiter) {
  PendingWaiters& pending = Pending();
  std::lock_guard<std::mutex> lock(pending.mutex);
  const WPARAM id = ++pending.last_id;
  pending.by_id.emplace(id, std::move(waiter));
  return id;
}

// Removes the waiter from the pending ones; null when it was not there.
std::shared_ptr<Waiter> Take(WPARAM id) {
  PendingWaiters& pending = Pending();
  std::lock_guard<std::mutex> lock(pending.mutex);
  const auto found = pending.by_id.find(id);
  if (found == pending.by_id.end()) {
    return nullptr;
  }
  std::shared_ptr<Waiter> waiter = std::move(found->second);
  pending.by_id.erase(found);
  return waiter;
}

// Callers whose drag started a loop that still runs. UI thread only.
std::vector<std::shared_ptr<Waiter>>& Starters() {
  static std::vector<std::shared_ptr<Waiter>> starters;
  return starters;
}

void ReleaseStarter(const std::shared_ptr<Waiter>& waiter) noexcept {
  std::vector<std::shared_ptr<Waiter>>& starters = Starters();
  for (auto it = starters.begin(); it != starters.end(); ++it) {
    if (*it == waiter) {
      starters.erase(it);
      break;
    }
  }
  waiter->Release();
}

}  // namespace

UINT DragRequestMessage() noexcept {
  static const UINT message = RegisterWindowMessageW(kDragRequestMessageName);
  return message;
}

void DragFromAnotherThread(HWND main_window) noexcept {
  std::shared_ptr<Waiter> waiter;
  WPARAM id = 0;
  try {
    waiter = std::make_shared<Waiter>();
    id = Register(waiter);
  } catch (...) {
    return;  // out of memory: no drag, and nothing to wait for
  }
  SendMessageW(main_window, DragRequestMessage(), id, 0);
  // Still pending: the window is gone, or never saw the request.
  if (Take(id) != nullptr) {
    return;
  }
  waiter->Wait();
}

void CarryOutDragRequest(HWND window, WPARAM waiter_id) noexcept {
  const std::shared_ptr<Waiter> waiter = Take(waiter_id);
  if (waiter == nullptr) {
    return;
  }
  // The request is the innermost message now: answering it lets the caller
  // go on to wait on its waiter, outside any send.
  ReplyMessage(0);
  if (MainWindowGoing()) {
    waiter->Release();
    return;
  }
  const bool starts = !MoveLoopRunning();
  try {
    if (starts) {
      Starters().push_back(waiter);
    } else {
      AfterMoveLoop([waiter] { waiter->Release(); });
    }
  } catch (...) {
    waiter->Release();  // out of memory: the caller goes on at once
    return;
  }
  // Through the window's own procedures, as a drag on this thread goes: it
  // runs the loop, or joins the running one, and everything that watches the
  // window's system commands sees it.
  SendMessageW(window, WM_SYSCOMMAND, kMoveByCaption, 0);
  if (starts) {
    ReleaseStarter(waiter);
  }
}

void ReleaseDragStarters() noexcept {
  std::vector<std::shared_ptr<Waiter>> starters;
  starters.swap(Starters());
  for (const std::shared_ptr<Waiter>& waiter : starters) {
    waiter->Release();
  }
}

}  // namespace orvat
