// Test app: shows the host's window, asks the window channel to drag it, and
// lets go of the mouse from another thread once the system's move loop is
// seen running. Reports, in milliseconds since the call was sent, when the
// loop was seen ("LOOP_SEEN_AT", -1 if never), when the button went up
// ("RELEASED_AT") and when the reply came ("REPLIED_AT"), and the reply
// itself ("REPLY <hex>").
#include <thread>

#include "e2e_app.h"
#include "embedding/method_call.h"
#include "embedding/standard_method_codec.h"

namespace orvat::test {

namespace {

constexpr char kWindowChannel[] = "bitsdojo/window";
constexpr DWORD kLoopWaitMs = 10000;
// Long enough that a reply which did not wait for the loop would come first.
constexpr DWORD kHoldMs = 300;

class Clock {
 public:
  Clock() {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&start_);
  }
  double Milliseconds() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - start_.QuadPart) / frequency_.QuadPart;
  }

 private:
  LARGE_INTEGER frequency_;
  LARGE_INTEGER start_;
};

bool InMoveLoop(DWORD ui_thread) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  return GetGUIThreadInfo(ui_thread, &info) && (info.flags & GUI_INMOVESIZE) != 0;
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
  // A hidden window's move loop ends at once; a visible one's waits for the button.
  e2e::SendPositionCommand(main_window, 100, 100, 500, 400, SWP_SHOWWINDOW);
  e2e::Report("VISIBLE %d", IsWindowVisible(main_window) ? 1 : 0);

  const DWORD ui_thread = GetWindowThreadProcessId(main_window, nullptr);
  const Clock clock;
  double loop_seen_at = -1;
  double released_at = -1;
  std::thread releaser([&] {
    while (!InMoveLoop(ui_thread) && clock.Milliseconds() < kLoopWaitMs) Sleep(5);
    if (InMoveLoop(ui_thread)) loop_seen_at = clock.Milliseconds();
    Sleep(kHoldMs);
    released_at = clock.Milliseconds();
    PostMessageW(main_window, WM_LBUTTONUP, 0, 0);
  });

  const std::vector<uint8_t> call = flutter::StandardMethodCodec::GetInstance().EncodeMethodCall(
      flutter::MethodCall("dragAppWindow", nullptr));
  const orvat::standin::app::SendResult result = orvat::standin::app::Send(
      *host, kWindowChannel,
      std::string_view(reinterpret_cast<const char*>(call.data()), call.size()));
  const double replied_at = clock.Milliseconds();
  releaser.join();

  e2e::Report("REPLY %s", HexOf(result.reply).c_str());
  e2e::Report("LOOP_SEEN_AT %.3f", loop_seen_at);
  e2e::Report("RELEASED_AT %.3f", released_at);
  e2e::Report("REPLIED_AT %.3f", replied_at);
  return e2e::CloseTheHost(*host);
}
