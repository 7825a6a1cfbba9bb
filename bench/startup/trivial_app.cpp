// The benchmarks' app: as little as an app can be. With "--show-and-close" it
// shows the window once the host runs and its first frame is painted, prints
// the performance counter, closes the window and, as the engine shuts down,
// prints the process's peak memory; otherwise it idles until the engine shuts
// down. With "--listen" it asks for later starts once the host runs, prints
// "listening" when the host agreed, and "started N" for the Nth later start
// it is handed; it shows nothing.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include <vector>

#include <embedding/standard_method_codec.h>

#include "frame/frame_api.h"
#include "frame/frame_command.h"
#include "orvat_app.h"
#include "peak_memory.h"
#include "shown_stamp.h"

namespace orvat::bench {

namespace {

constexpr char kShowAndClose[] = "--show-and-close";
constexpr char kListen[] = "--listen";
constexpr char kRoundTripChannel[] = "orvat/bench/round-trip";
constexpr DWORD kFirstFrameTimeoutMs = 5000;

bool Wants(const OrvatAppHost& app, const char* flag) {
  for (int i = 0; i < app.argc; ++i) {
    if (std::strcmp(app.argv[i], flag) == 0) return true;
  }
  return false;
}

HWND MainWindow() {
  const auto entry = reinterpret_cast<FrameApiEntryFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), FRAME_API_EXPORT_NAME)));
  if (entry == nullptr) return nullptr;
  return reinterpret_cast<HWND>(entry()->control->frame_get_main_window());
}

// The answer comes back through the host's message loop, which runs only
// once the window is open with the view inside.
bool AwaitHostRunning(const OrvatAppHost& app) {
  OrvatAppBuffer reply = {};
  const int32_t status = app.send(app.context, kRoundTripChannel, nullptr, 0, &reply);
  app.free_buffer(app.context, &reply);
  return status == ORVAT_SEND_REPLIED;
}

void Show(HWND window) {
  auto* request = static_cast<FramePositionRequest*>(
      HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(FramePositionRequest)));
  if (request == nullptr) return;
  request->flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW;
  SendMessageW(window, WM_FRAME_COMMAND, FRAME_CMD_SET_POSITION, reinterpret_cast<LPARAM>(request));
}

bool AwaitFirstFrame(const OrvatAppHost& app) {
  OrvatAppEvent event{};
  const ULONGLONG deadline = GetTickCount64() + kFirstFrameTimeoutMs;
  while (GetTickCount64() < deadline) {
    const int32_t kind = app.wait_event(app.context, 50, &event);
    if (kind == ORVAT_EVENT_FRAME) return true;
    if (kind == ORVAT_EVENT_SHUTDOWN) return false;
  }
  return false;
}

void ShowAndClose(const OrvatAppHost& app) {
  if (!AwaitHostRunning(app)) return;
  HWND window = MainWindow();
  if (window == nullptr) return;
  app.set_text(app.context, "");
  Show(window);
  if (AwaitFirstFrame(app)) {
    PrintShownStamp();
  }
  PostMessageW(window, WM_CLOSE, 0, 0);
}

void PrintLine(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

void Listen(const OrvatAppHost& app) {
  if (!AwaitHostRunning(app)) return;
  const flutter::StandardMethodCodec& codec = flutter::StandardMethodCodec::GetInstance();
  const std::vector<uint8_t> call =
      codec.EncodeMethodCall(flutter::MethodCall(ORVAT_INSTANCE_LISTEN, nullptr));
  OrvatAppBuffer reply = {};
  const int32_t status =
      app.send(app.context, ORVAT_INSTANCE_CHANNEL, call.data(), call.size(), &reply);
  const auto envelope = status == ORVAT_SEND_REPLIED && reply.data != nullptr
                            ? codec.DecodeEnvelope(reply.data, reply.size)
                            : std::nullopt;
  app.free_buffer(app.context, &reply);
  if (envelope && envelope->success) PrintLine("listening");
}

}  // namespace

}  // namespace orvat::bench

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  using namespace orvat::bench;
  const bool show_and_close = Wants(*host, kShowAndClose);
  if (show_and_close) ShowAndClose(*host);
  if (Wants(*host, kListen)) Listen(*host);
  OrvatAppEvent event{};
  int started = 0;
  while (host->wait_event(host->context, INFINITE, &event) != ORVAT_EVENT_SHUTDOWN) {
    if (event.kind != ORVAT_EVENT_MESSAGE) continue;
    if (std::strcmp(event.channel, ORVAT_INSTANCE_CHANNEL) == 0) {
      std::printf("started %d\n", ++started);
      std::fflush(stdout);
    }
    host->reply(host->context, event.reply_id, nullptr, 0);
  }
  if (show_and_close) orvat::bench::PrintPeakMemory();
  return 0;
}
