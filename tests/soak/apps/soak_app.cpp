// Test app: hundreds of drags of the shown window, each through a real move
// loop that a releaser on another thread ends as the user would (through the
// window channel, through the frame controller's table from another thread,
// and the two joined in one loop), and thousands of other calls on the
// channel, with what the process holds measured before and after each run.
// The host and the stand-in engine share this process, so a run that leaves
// memory or handles behind shows in these figures.
// Reports, per run, "<RUN> <count>", then the busy heap bytes, the committed
// private bytes and the open handles, each before, between and after the two
// halves of the run, then "<loops>"; and "REPLY <RUN> <hex>" for its first
// reply.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e_app.h"
#include "embedding/method_call.h"
#include "embedding/standard_method_codec.h"
#include "process_memory.h"
#include "soak_runs.h"

namespace orvat::test {

namespace {

constexpr char kWindowChannel[] = "bitsdojo/window";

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
  // joined ends (the releaser ends each one). Should it never come, the test
  // that runs this app ends the process on its timeout.
  std::string Reply() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return reply_.has_value(); });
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
      std::string reply = orvat::standin::app::Send(host_, kWindowChannel, drag_).reply;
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

// Runs `once` for a warm-up, then `count` times in two halves, measured
// before, between and after them.
void Soak(const char* run, int count, const std::function<std::string()>& once) {
  const ULONGLONG started = GetTickCount64();
  e2e::Report("REPLY %s %s", run, HexOf(once()).c_str());
  for (int i = 1; i < soak::kWarmUp; ++i) once();
  const int loops_before = e2e::DragWatch::loops_entered();
  Measured measured[3];
  measured[0] = Measure();
  for (int i = 0; i < count / 2; ++i) once();
  measured[1] = Measure();
  for (int i = count / 2; i < count; ++i) once();
  measured[2] = Measure();
  std::string figures;
  for (const Measured& at : measured) figures += " " + std::to_string(at.memory.heap_busy_bytes);
  for (const Measured& at : measured) {
    figures += " " + std::to_string(at.memory.committed_private_bytes);
  }
  for (const Measured& at : measured) figures += " " + std::to_string(at.handles);
  e2e::Report("%s %d%s %d", run, count, figures.c_str(),
              e2e::DragWatch::loops_entered() - loops_before);
  e2e::Report("TOOK %s %llu ms", run, GetTickCount64() - started);
}

}  // namespace

}  // namespace orvat::test

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  using namespace orvat::test;
  e2e::WaitUntilTheHostRuns(*host);
  const FrameApiTable* api = e2e::FrameApi();
  const HWND main_window = api != nullptr ? api->control->frame_get_main_window() : nullptr;
  if (main_window == nullptr) {
    e2e::Report("MAIN_WINDOW 0");
    return e2e::CloseTheHost(*host);
  }
  // Shown, so that each drag's loop waits for the button.
  e2e::SendPositionCommand(main_window, 100, 100, 400, 300, SWP_SHOWWINDOW);
  const DWORD ui_thread = GetWindowThreadProcessId(main_window, nullptr);
  const e2e::DragWatch watch(ui_thread);
  const std::string drag = Call("dragAppWindow");
  const std::string unknown = Call("noSuchMethod");
  {
    Releaser releaser(main_window);
    int expected = 0;
    Soak(soak::kChannelDrags, soak::kDragCount, [&] {
      releaser.Expect(expected += 1);
      return orvat::standin::app::Send(*host, kWindowChannel, drag).reply;
    });
    Soak(soak::kTableDrags, soak::kDragCount, [&] {
      releaser.Expect(expected += 1);
      return std::to_string(api->drag->frame_drag_app_window());
    });
    ChannelDragSender channel(*host, drag);
    Soak(soak::kJoinedDrags, soak::kDragCount, [&] {
      releaser.Expect(expected += 2);
      channel.Start();
      // The table's drag comes once the window has taken the channel's and
      // its loop runs, so that it joins that loop. The channel's drag
      // reaching the window ends this wait.
      while (!(e2e::InMoveLoop(ui_thread) && e2e::DragWatch::drags_taken() >= expected - 1))
        Sleep(1);
      const FrameBool joined = api->drag->frame_drag_app_window();
      return channel.Reply() + std::to_string(joined);
    });
  }
  Soak(soak::kChannelCalls, soak::kCallCount,
       [&] { return orvat::standin::app::Send(*host, kWindowChannel, unknown).reply; });
  return e2e::CloseTheHost(*host);
}
