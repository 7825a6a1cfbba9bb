// Static initialisation and the window-creation hook. The controller is never
// told about the host's windows; it recognises them by class name as they are
// created, before their first message, and puts its procedures in front.
#include <windows.h>

#include <commctrl.h>

#include "frame_controller.h"
#include "frame_state.h"
#include "window_class_match.h"

namespace {

// GetDpiForWindow arrived with Windows 10 version 1607.
constexpr char kDpiForWindowExport[] = "GetDpiForWindow";

void CaptureWindow(HWND window, CapturedWindow kind) noexcept {
  // The handle goes in first, so the procedure finds its window in the state
  // from its very first message.
  switch (kind) {
    case CapturedWindow::kMainWindow:
      frameState.mainWindow.store(window, std::memory_order_relaxed);
      SetWindowSubclass(window, FrameMainWindowProc, kFrameSubclassId, 0);
      break;
    case CapturedWindow::kContentView:
      frameState.contentView = window;
      SetWindowSubclass(window, FrameContentViewProc, kFrameSubclassId, 0);
      break;
    case CapturedWindow::kNone:
      break;
  }
}

// Runs a start-up step during static initialisation.
struct StaticStep {
  explicit StaticStep(void (*step)() noexcept) { step(); }
};

// Same file, so this order holds: the table first, then the hook.
const StaticStep captureApiTable(CaptureFrameApiTable);
const StaticStep startController(FrameControllerStartup);

}  // namespace

void CaptureFrameApiTable() noexcept { frameState.savedApiTable = bitsdojo_window_api(); }

void FrameControllerStartup() noexcept {
  frameState.started = 1;
  // The module reference is kept for the life of the process.
  if (const HMODULE user32 = LoadLibraryA("User32.dll")) {
    if (const FARPROC found = GetProcAddress(user32, kDpiForWindowExport)) {
      frameState.dpiApiAvailable = 1;
      // Through the generic function type, which converts to any other without a warning.
      frameState.getDpiForWindow =
          reinterpret_cast<DpiForWindowFn>(reinterpret_cast<void (*)()>(found));
    }
  }
  frameState.creationHook =
      SetWindowsHookExW(WH_CBT, FrameCreationHookProc, nullptr, GetCurrentThreadId());
}

LRESULT CALLBACK FrameCreationHookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (code == HCBT_CREATEWND) {
    const CREATESTRUCTW& create = *reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs;
    // The host's windows always carry a creation parameter; windows without
    // one are not looked at, and they do not end the hook either.
    if (create.lpCreateParams == nullptr) {
      return 0;
    }
    CaptureWindow(reinterpret_cast<HWND>(wParam), ClassifyWindowClass(create.lpszClass));
  }
  if (frameState.mainWindow.load(std::memory_order_relaxed) != nullptr &&
      frameState.contentView != nullptr) {
    UnhookWindowsHookEx(frameState.creationHook);
  }
  // Never vetoes a creation, and deliberately ends the chain here.
  return 0;
}
