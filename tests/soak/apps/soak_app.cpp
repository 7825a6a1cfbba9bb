// Test app: hundreds of drags of the shown window, each through a real move
// loop that a releaser on another thread ends as the user would (through the
// window channel, through the frame controller's table from another thread,
// and the two joined in one loop), and thousands of other calls on the
// channel, with what the process holds measured before and after each run.
// The host and the stand-in engine share this process, so a run that leaves
// memory or handles behind shows in these figures.
// Reports, per run, "<RUN> <count> <heap busy before> <after> <committed
// before> <after> <handles before> <after> <loops>", and "REPLY <RUN> <hex>"
// for its first reply.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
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

// Runs `once` for a warm-up, then `count` times between two measurements.
void Soak(const char* run, int count, const std::function<std::string()>& once) {
  const ULONGLONG started = GetTickCount64();
  e2e::Report("REPLY %s %s", run, HexOf(once()).c_str());
  for (int i = 1; i < soak::kWarmUp; ++i) once();
  const int loops_before = e2e::DragWatch::loops_entered();
  const Measured before = Measure();
  for (int i = 0; i < count; ++i) once();
  const Measured after = Measure();
  e2e::Report("%s %d %zu %zu %zu %zu %lu %lu %d", run, count, before.memory.heap_busy_bytes,
              after.memory.heap_busy_bytes, before.memory.committed_private_bytes,
              after.memory.committed_private_bytes, before.handles, after.handles,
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
    Soak(soak::kJoinedDrags, soak::kDragCount, [&] {
      releaser.Expect(expected += 2);
      std::string reply;
      std::thread channel(
          [&] { reply = orvat::standin::app::Send(*host, kWindowChannel, drag).reply; });
      // The table's drag comes once the window has taken the channel's and
      // its loop runs, so that it joins that loop. The channel's drag
      // reaching the window ends this wait.
      while (!(e2e::InMoveLoop(ui_thread) && e2e::DragWatch::drags_taken() >= expected - 1))
        Sleep(1);
      const FrameBool joined = api->drag->frame_drag_app_window();
      channel.join();
      return reply + std::to_string(joined);
    });
  }
  Soak(soak::kChannelCalls, soak::kCallCount,
       [&] { return orvat::standin::app::Send(*host, kWindowChannel, unknown).reply; });
  return e2e::CloseTheHost(*host);
}
