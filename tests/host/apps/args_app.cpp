// Test app: writes what start-up handed it to stdout, then closes the host's
// window so the host exits. The lines:
//   ARGC <n>, then ARG <i> <argument in hex> for each entry argument;
//   PROPERTY <entry>, each line of the engine's record of its creation
//   properties as the host passed them;
//   CLASS-ICON <ok|missing|other>, whether the main window's class carries
//   the executable's icon resource (host/resource_ids.h);
//   AWARENESS <unaware|system|per-monitor|per-monitor-v2|unknown>, the
//   process's DPI awareness (this thread's, which a new thread takes from
//   the process);
//   WINDOW <dpi> <left> <top> <width> <height>, the main window's DPI and
//   rectangle;
//   WORK <left> <top> <right> <bottom>, the work area of the monitor the
//   main window is on.
#include <cstdio>
#include <string>
#include <vector>

#include "e2e_app.h"
#include "hex.h"
#include "host/resource_ids.h"
#include "orvat_app.h"

namespace orvat::test {

namespace {

void PrintArguments(const OrvatAppHost* host) {
  std::printf("ARGC %d\n", host->argc);
  for (int i = 0; i < host->argc; ++i) {
    std::printf("ARG %d %s\n", i, HexOf(host->argv[i]).c_str());
  }
}

void PrintEngineProperties(const OrvatAppHost* host) {
  const size_t length = host->query(host->context, ORVAT_QUERY_ENGINE_PROPERTIES, nullptr, 0);
  std::vector<char> text(length + 1);
  host->query(host->context, ORVAT_QUERY_ENGINE_PROPERTIES, text.data(), text.size());
  const std::string record(text.data(), length);
  // Every entry ends with a line break.
  for (size_t start = 0; start < record.size();) {
    const size_t end = record.find('\n', start);
    std::printf("PROPERTY %s\n", record.substr(start, end - start).c_str());
    start = end + 1;
  }
}

void PrintDpiAwareness() {
  const DPI_AWARENESS_CONTEXT context = GetThreadDpiAwarenessContext();
  const char* name = "unknown";
  switch (GetAwarenessFromDpiAwarenessContext(context)) {
    case DPI_AWARENESS_UNAWARE:
      name = "unaware";
      break;
    case DPI_AWARENESS_SYSTEM_AWARE:
      name = "system";
      break;
    case DPI_AWARENESS_PER_MONITOR_AWARE:
      name = AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)
                 ? "per-monitor-v2"
                 : "per-monitor";
      break;
    default:
      break;
  }
  std::printf("AWARENESS %s\n", name);
}

void PrintPlacement(HWND main_window) {
  RECT window;
  GetWindowRect(main_window, &window);
  std::printf("WINDOW %u %ld %ld %ld %ld\n", GetDpiForWindow(main_window), window.left, window.top,
              window.right - window.left, window.bottom - window.top);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(main_window, MONITOR_DEFAULTTONEAREST), &monitor);
  std::printf("WORK %ld %ld %ld %ld\n", monitor.rcWork.left, monitor.rcWork.top,
              monitor.rcWork.right, monitor.rcWork.bottom);
}

void PrintClassIcon(HWND main_window) {
  const HMODULE executable = GetModuleHandleW(nullptr);
  const HICON icon = LoadIconW(executable, MAKEINTRESOURCEW(ORVAT_APP_ICON_RESOURCE));
  const auto class_icon = reinterpret_cast<HICON>(GetClassLongPtrW(main_window, GCLP_HICON));
  std::printf("CLASS-ICON %s\n", icon == nullptr ? "missing" : class_icon == icon ? "ok" : "other");
}

}  // namespace

}  // namespace orvat::test

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  using namespace orvat::test;
  PrintArguments(host);
  PrintEngineProperties(host);
  std::fflush(stdout);
  e2e::WaitUntilTheHostRuns(*host);
  const HWND main_window = e2e::HostWindow(*host);
  PrintClassIcon(main_window);
  PrintDpiAwareness();
  PrintPlacement(main_window);
  std::fflush(stdout);
  return e2e::CloseTheHost(*host);
}
