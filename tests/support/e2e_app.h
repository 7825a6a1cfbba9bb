// For test apps that the stand-in engine runs inside the host under test.
// An app reports what it saw on stdout, one "KEY value..." line per fact, for
// the test that started the host to read (see e2e_report.h).
#ifndef ORVAT_TESTS_SUPPORT_E2E_APP_H_
#define ORVAT_TESTS_SUPPORT_E2E_APP_H_

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame_api.h"
#include "frame/frame_command.h"
#include "hex.h"
#include "orvat_app.h"
#include "orvat_app_kit.h"
#include "orvat_move_loop.h"

namespace orvat::test::e2e {

// One line on stdout, flushed at once: the host may be killed at any time.
inline void Report(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stdout, format, arguments);
  va_end(arguments);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The entries of one of the engine's records (each ends with a line feed).
inline std::vector<std::string> RecordEntries(const OrvatAppHost& host, const char* record) {
  const std::string text = orvat::standin::app::Query(host, record);
  std::vector<std::string> entries;
  for (size_t begin = 0, end; (end = text.find('\n', begin)) != std::string::npos;
       begin = end + 1) {
    entries.push_back(text.substr(begin, end - begin));
  }
  return entries;
}

// A message's reply travels through the host's message loop, so once it is
// back the host has finished opening its window and the view is its child.
inline void WaitUntilTheHostRuns(const OrvatAppHost& host) {
  orvat::standin::app::Send(host, "test/ready", std::string_view("\0", 1));
}

// Waits until `condition` holds, polling, for `timeout_ms` at most; false
// when it did not hold by then. The caller says who makes it hold.
template <typename Condition>
bool WaitUntil(Condition condition, ULONGLONG timeout_ms) {
  const ULONGLONG until = GetTickCount64() + timeout_ms;
  while (!condition()) {
    if (GetTickCount64() > until) return false;
    Sleep(1);
  }
  return true;
}

// Puts the host's window above every other window of the desktop, so that
// a press meant for it cannot land on one that another test, beside this
// one, shows on top of it (every orvat.exe shows its window once its first
// frame is there).
inline void KeepAboveOtherWindows(HWND window) {
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The top-level window that holds the view, whoever made it.
inline HWND HostWindow(const OrvatAppHost& host) {
  return GetAncestor(host.view_window(host.context), GA_ROOT);
}

// The frame controller's table, found the way a foreign caller finds it.
inline const FrameApiTable* FrameApi() {
  const auto entry = reinterpret_cast<FrameApiEntryFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), FRAME_API_EXPORT_NAME)));
  return entry != nullptr ? entry() : nullptr;
}

// The main window as an app finds it, with the table it was found through.
struct OpenedWindow {
  const FrameApiTable* api;
  HWND main_window;
};

// The opening of an app that drives the main window: waits until the host
// runs, then asks the frame controller's table for the main window. Without
// one it reports "MAIN_WINDOW 0" and gives nothing; the app then closes the
// host (CloseTheHost) and returns.
inline std::optional<OpenedWindow> OpenMainWindow(const OrvatAppHost& host) {
  WaitUntilTheHostRuns(host);
  const FrameApiTable* api = FrameApi();
  const HWND main_window = api != nullptr ? api->control->frame_get_main_window() : nullptr;
  if (main_window == nullptr) {
    Report("MAIN_WINDOW 0");
    return std::nullopt;
  }
  return OpenedWindow{api, main_window};
}

// Whether the system's move or size loop runs on a thread.
using orvat::standin::app::InMoveLoop;

// Counts, from a hook on the UI thread, the move loops it enters and the
// drags that reach the main window: each drag is sent there as its system
// command when the window takes it, one that joins a running loop too. One
// at a time in a process: a hook procedure has no context of its own.
class DragWatch {
 public:
  explicit DragWatch(DWORD ui_thread)
      : hook_(SetWindowsHookExW(WH_CALLWNDPROC, Count, ThisModule(), ui_thread)) {}
  ~DragWatch() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  }
  DragWatch(const DragWatch&) = delete;
  DragWatch& operator=(const DragWatch&) = delete;

  static int loops_entered() { return Counts().loops_entered; }
  static int drags_taken() { return Counts().drags_taken; }

 private:
  struct Tally {
    std::atomic<int> loops_entered{0};
    std::atomic<int> drags_taken{0};
  };
  static Tally& Counts() {
    static Tally tally;
    return tally;
  }
  static LRESULT CALLBACK Count(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
      const CWPSTRUCT& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
      if (sent.message == WM_ENTERSIZEMOVE) ++Counts().loops_entered;
      if (sent.message == WM_SYSCOMMAND && (sent.wParam & 0xFFF0) == SC_MOVE) {
        ++Counts().drags_taken;
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  // The library this is compiled into, which holds the hook procedure.
  static HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&Count), &module);
    return module;
  }

  HHOOK hook_;
};

// Hands the main window a command the way the Flutter side does: the block
// comes from the process heap and the window frees it. Returns once the
// window has carried it out.
inline void SendPositionCommand(HWND window, int32_t x, int32_t y, int32_t cx, int32_t cy,
                                uint32_t flags) {
  auto* request = static_cast<FramePositionRequest*>(
      HeapAlloc(GetProcessHeap(), 0, sizeof(FramePositionRequest)));
  *request = FramePositionRequest{x, y, cx, cy, flags};
  SendMessageW(window, WM_FRAME_COMMAND, FRAME_CMD_SET_POSITION, reinterpret_cast<LPARAM>(request));
}

inline void SendTitleCommand(HWND window, const std::wstring& title) {
  const size_t bytes = (title.size() + 1) * sizeof(wchar_t);
  auto* text = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, bytes));
  std::memcpy(text, title.c_str(), bytes);
  auto* request =
      static_cast<FrameTitleRequest*>(HeapAlloc(GetProcessHeap(), 0, sizeof(FrameTitleRequest)));
  request->title = text;
  SendMessageW(window, WM_FRAME_COMMAND, FRAME_CMD_SET_TITLE, reinterpret_cast<LPARAM>(request));
}

// Closes the host's window, which ends the host, and returns once the engine
// says it is going away.
inline int32_t CloseTheHost(const OrvatAppHost& host) {
  PostMessageW(HostWindow(host), WM_CLOSE, 0, 0);
  OrvatAppEvent event;
  while (host.wait_event(host.context, INFINITE, &event) != ORVAT_EVENT_SHUTDOWN) {
  }
  return 0;
}

}  // namespace orvat::test::e2e

#endif  // ORVAT_TESTS_SUPPORT_E2E_APP_H_
