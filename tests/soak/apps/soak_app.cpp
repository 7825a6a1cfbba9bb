// Test app: hundreds of drags of the shown window, each through a real move
// loop that a releaser on another thread ends as the user would (through the
// window channel, through the frame controller's table from another thread,
// and the two joined in one loop), and thousands of other calls on the
// channel, with what the process holds measured before and after each run.
// The host and the stand-in engine share this process, so a run that leaves
// memory or handles behind shows in these figures.
// Reports, per run, "<RUN> <count>", then the busy heap bytes, the committed
// private bytes and the open handles, each before, between and after the
// run's quarters (soak::kParts of them), then "<loops>"; and "REPLY <RUN> <hex>" for its first
// reply. A run whose drags stopped coming to the window reports
// "STALLED <RUN> <what>" instead of its figures, and the host is closed.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e_app.h"
#include "held_left_button.h"
#include "embedding/method_call.h"
#include "embedding/standard_method_codec.h"
#include "process_memory.h"
#include "soak_runs.h"

namespace orvat::test {

namespace {

// How long a step of a run may wait for the window before the run counts as
// stalled: far more than any drag takes even on a loaded machine, and far
// less than the test's own limit, so that a stall is named, not timed out.
constexpr ULONGLONG kStallMs = 60000;

std::string Call(const char* method) {
  const std::vector<uint8_t> call = flutter::StandardMethodCodec::GetInstance().EncodeMethodCall(
      flutter::MethodCall(method, nullptr));
  return std::string(call.begin(), call.end());
}

// Lets go of the button, as the user would, once in each loop, when every
// drag expected so far has reached the window; ended by its owner. Loops are
// told apart by their count, not by a gap between them: the next one may
// start before another thread sees the last one end.
class Releaser {
 public:
  explicit Releaser(HWND window)
      : thread_([this, window, ui_thread = GetWindowThreadProcessId(window, nullptr)] {
          int released = 0;
          while (!stop_) {
            const int entered = e2e::DragWatch::loops_entered();
            if (entered > released && e2e::InMoveLoop(ui_thread) &&
                e2e::DragWatch::drags_taken() >= drags_expected_) {
              PostMessageW(window, WM_LBUTTONUP, 0, 0);
              released = entered;
            }
            Sleep(1);
          }
        }) {}
  ~Releaser() {
    stop_ = true;
    thread_.join();
  }
  Releaser(const Releaser&) = delete;
  Releaser& operator=(const Releaser&) = delete;

  // The loop runs until this many drags in all have reached the window.
  void Expect(int drags) { drags_expected_ = drags; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> drags_expected_{0};
  std::thread thread_;
};

// Sends the window channel's drag from a thread of its own, one at a time, on
// request: the joined run needs a second thread in the loop, and one that
// lives for the whole run, so that what a heap keeps for each new thread
// (Wine 10 caches blocks per thread) is not counted as kept per message.
class ChannelDragSender {
 public:
  ChannelDragSender(const OrvatAppHost& host, std::string drag)
      : host_(host), drag_(std::move(drag)), thread_([this] { Serve(); }) {}
  ~ChannelDragSender() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  ChannelDragSender(const ChannelDragSender&) = delete;
  ChannelDragSender& operator=(const ChannelDragSender&) = delete;

  void Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    requested_ = true;
    reply_.reset();
    changed_.notify_all();
  }

  // Ended by the channel's answer, which comes when the loop the drag ran or
  // joined ends (the releaser ends each one); empty when it has not come in
  // kStallMs.
  std::optional<std::string> Reply() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::milliseconds(kStallMs),
                           [this] { return reply_.has_value(); })) {
      return std::nullopt;
    }
    return *reply_;
  }

 private:
  void Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stop_ || requested_; });
      if (stop_) return;
      requested_ = false;
      lock.unlock();
      std::string reply = orvat::standin::app::Send(host_, ORVAT_WINDOW_CHANNEL, drag_).reply;
      lock.lock();
      reply_ = std::move(reply);
      changed_.notify_all();
    }
  }

  const OrvatAppHost& host_;
  const std::string drag_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  bool requested_ = false;
  std::optional<std::string> reply_;
  std::thread thread_;  // last: it starts once the rest is made
};

struct Measured {
  orvat::test::ProcessMemory memory;
  DWORD handles = 0;
};

Measured Measure() {
  Measured measured;
  measured.memory = orvat::test::MeasureProcessMemory();
  measured.handles = orvat::test::OpenHandleCount();
  return measured;
}

// One message of a run and its reply; empty when the run stalled, with what
// it waited for in `stalled_at`.
using Once = std::function<std::optional<std::string>(const char** stalled_at)>;

// Runs `once` `warm_up` times, then `count` times in soak::kParts parts,
// measured before, between and after them. False when the run stalled.
bool Soak(const char* run, int warm_up, int count, const Once& once) {
  const ULONGLONG started = GetTickCount64();
  const char* stalled_at = "";
  const auto stalled = [&] {
    e2e::Report("STALLED %s %s", run, stalled_at);
    return false;
  };
  const std::optional<std::string> first = once(&stalled_at);
  if (!first) return stalled();
  e2e::Report("REPLY %s %s", run, HexOf(*first).c_str());
  for (int i = 1; i < warm_up; ++i) {
    if (!once(&stalled_at)) return stalled();
  }
  const int loops_before = e2e::DragWatch::loops_entered();
  Measured measured[soak::kParts + 1];
  measured[0] = Measure();
  for (int part = 1; part <= soak::kParts; ++part) {
    for (int i = count * (part - 1) / soak::kParts; i < count * part / soak::kParts; ++i) {
      if (!once(&stalled_at)) return stalled();
    }
    measured[part] = Measure();
  }
  std::string figures;
  for (const Measured& at : measured) figures += " " + std::to_string(at.memory.heap_busy_bytes);
  for (const Measured& at : measured) {
    figures += " " + std::to_string(at.memory.committed_private_bytes);
  }
  for (const Measured& at : measured) figures += " " + std::to_string(at.handles);
  e2e::Report("%s %d%s %d", run, count, figures.c_str(),
              e2e::DragWatch::loops_entered() - loops_before);
  e2e::Report("TOOK %s %llu ms", run, GetTickCount64() - started);
  return true;
}

}  // namespace

}  // namespace orvat::test

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  using namespace orvat::test;
  const std::optional<e2e::OpenedWindow> opened = e2e::OpenMainWindow(*host);
  if (!opened) return e2e::CloseTheHost(*host);
  const FrameApiTable* api = opened->api;
  const HWND main_window = opened->main_window;
  // Shown, so that each drag's loop waits for the button.
  e2e::SendPositionCommand(main_window, 100, 100, 400, 300, SWP_SHOWWINDOW);
  const DWORD ui_thread = GetWindowThreadProcessId(main_window, nullptr);
  const e2e::DragWatch watch(ui_thread);
  const std::string drag = Call(ORVAT_WINDOW_DRAG);
  const std::string unknown = Call("noSuchMethod");
  // The calls come first, before any thread of this app has come and gone.
  bool ran = Soak(soak::kChannelCalls, soak::kCallWarmUp, soak::kCallCount, [&](const char**) {
    return std::optional<std::string>(
        orvat::standin::app::Send(*host, ORVAT_WINDOW_CHANNEL, unknown).reply);
  });
  {
    // Every drag starts as a user's does: the button pressed inside the view,
    // which holds the capture then, and still down while the loop runs. A
    // loop with the button up ends at the first message it takes (Wine 10),
    // and would leave a run waiting for a loop that is already over. The
    // window is kept above others, so that the press reaches it.
    e2e::KeepAboveOtherWindows(main_window);
    RECT view;
    GetWindowRect(host->view_window(host->context), &view);
    const HeldLeftButton button({(view.left + view.right) / 2, (view.top + view.bottom) / 2});
    e2e::Report("BUTTON_DOWN %d", HeldLeftButton::Down() ? 1 : 0);
    Releaser releaser(main_window);
    int expected = 0;
    ran = ran && Soak(soak::kChannelDrags, soak::kDragWarmUp, soak::kDragCount, [&](const char**) {
      releaser.Expect(expected += 1);
      return std::optional<std::string>(
          orvat::standin::app::Send(*host, ORVAT_WINDOW_CHANNEL, drag).reply);
    });
    ran = ran && Soak(soak::kTableDrags, soak::kDragWarmUp, soak::kDragCount, [&](const char**) {
      releaser.Expect(expected += 1);
      return std::optional<std::string>(std::to_string(api->drag->frame_drag_app_window()));
    });
    ChannelDragSender channel(*host, drag);
    ran = ran && Soak(soak::kJoinedDrags, soak::kDragWarmUp, soak::kDragCount,
                      [&](const char** stalled_at) -> std::optional<std::string> {
      releaser.Expect(expected += 2);
      channel.Start();
      // The table's drag comes once the window has taken the channel's and
      // its loop runs, so that it joins that loop.
      if (!e2e::WaitUntil(
              [&] {
                return e2e::InMoveLoop(ui_thread) && e2e::DragWatch::drags_taken() >= expected - 1;
              },
              kStallMs)) {
        *stalled_at = "channel-drag-loop";
        return std::nullopt;
      }
      const FrameBool joined = api->drag->frame_drag_app_window();
      const std::optional<std::string> reply = channel.Reply();
      if (!reply) {
        *stalled_at = "channel-drag-reply";
        return std::nullopt;
      }
      return *reply + std::to_string(joined);
    });
    // A stalled run may leave the channel's sender waiting for a loop that
    // never ends: the window's close answers it before its thread is joined.
    if (!ran) PostMessageW(main_window, WM_CLOSE, 0, 0);
  }
  return e2e::CloseTheHost(*host);
}
