// Test app: shows the host's window, asks the window channel to drag it, and
// lets go of the mouse from another thread once the system's move loop is
// seen running. Before it lets go it makes a round trip through the UI
// thread, which the loop serves, and reads what the host has answered by
// then: a reply that did not wait for the loop is in that record already.
// Reports whether the loop was seen ("LOOP_SEEN 0|1"), how many drag calls
// the host had answered while the loop ran ("ANSWERED_WHILE_LOOP_RAN <n>",
// -1 when the loop was never seen) and the reply ("REPLY <hex>").
#include <string>
#include <thread>

#include "e2e_app.h"
#include "embedding/method_call.h"
#include "embedding/standard_method_codec.h"

namespace orvat::test {

namespace {

constexpr DWORD kLoopWaitMs = 10000;

// The drag calls the host has answered so far, from the engine's record.
int AnsweredDragCalls(const OrvatAppHost& host) {
  const std::string prefix = std::string(ORVAT_WINDOW_CHANNEL) + " ";
  int answered = 0;
  for (const std::string& entry : e2e::RecordEntries(host, ORVAT_QUERY_ANSWERS)) {
    if (entry.compare(0, prefix.size(), prefix) == 0) ++answered;
  }
  return answered;
}

}  // namespace

}  // namespace orvat::test

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  using namespace orvat::test;
  const std::optional<e2e::OpenedWindow> opened = e2e::OpenMainWindow(*host);
  if (!opened) return e2e::CloseTheHost(*host);
  const HWND main_window = opened->main_window;
  // A hidden window's move loop ends at once; a visible one's waits for the button.
  e2e::SendPositionCommand(main_window, 100, 100, 500, 400, SWP_SHOWWINDOW);
  e2e::Report("VISIBLE %d", IsWindowVisible(main_window) ? 1 : 0);

  const DWORD ui_thread = GetWindowThreadProcessId(main_window, nullptr);
  bool loop_seen = false;
  int answered_while_loop_ran = -1;
  std::thread releaser([&] {
    const ULONGLONG until = GetTickCount64() + kLoopWaitMs;
    while (!e2e::InMoveLoop(ui_thread) && GetTickCount64() < until) Sleep(5);
    loop_seen = e2e::InMoveLoop(ui_thread);
    if (loop_seen) {
      // Served by the loop: whatever the UI thread did before it took this,
      // a reply included, is done when the send returns.
      SendMessageW(main_window, WM_NULL, 0, 0);
      answered_while_loop_ran = AnsweredDragCalls(*host);
    }
    PostMessageW(main_window, WM_LBUTTONUP, 0, 0);
  });

  const std::vector<uint8_t> call = flutter::StandardMethodCodec::GetInstance().EncodeMethodCall(
      flutter::MethodCall(ORVAT_WINDOW_DRAG, nullptr));
  const orvat::standin::app::SendResult result = orvat::standin::app::Send(
      *host, ORVAT_WINDOW_CHANNEL,
      std::string_view(reinterpret_cast<const char*>(call.data()), call.size()));
  releaser.join();

  e2e::Report("REPLY %s", HexOf(result.reply).c_str());
  e2e::Report("LOOP_SEEN %d", loop_seen ? 1 : 0);
  e2e::Report("ANSWERED_WHILE_LOOP_RAN %d", answered_while_loop_ran);
  return e2e::CloseTheHost(*host);
}
