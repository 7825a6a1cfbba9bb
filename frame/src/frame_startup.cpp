// The start-up steps and the window-creation hook. The controller is never
// told about the host's windows; it recognises them by class name as they are
// created, before their first message, and puts its procedures in front.
#include <windows.h>

#include <commctrl.h>

#include "base/proc_address.h"
#include "base/system_error.h"
#include "frame_controller.h"
#include "frame_state.h"
#include "window_drag.h"
#include "window_class_match.h"

namespace orvat {

namespace {

// GetDpiForWindow arrived with Windows 10 version 1607.
constexpr char kDpiForWindowExport[] = "GetDpiForWindow";

bool Subclass(HWND window, SUBCLASSPROC procedure) noexcept {
  if (!SetWindowSubclass(window, procedure, kFrameSubclassId, 0)) {
    ReportSystemFailure("SetWindowSubclass", GetLastError());
    return false;
  }
  return true;
}

void CaptureWindow(HWND window, CapturedWindow kind) noexcept {
  // The handle goes in first, so the procedure finds its window in the state
  // from its very first message.
  switch (kind) {
    case CapturedWindow::kMainWindow:
      frameState.mainWindow.store(window, std::memory_order_relaxed);
      // Drags are the controller's only where its procedure sees them.
      if (Subclass(window, FrameMainWindowProc)) {
        OpenWindowDrags(window);
      }
      break;
    case CapturedWindow::kContentView:
      frameState.contentView = window;
      Subclass(window, FrameContentViewProc);
      break;
    case CapturedWindow::kNone:
      break;
  }
}

}  // namespace

void CaptureFrameApiTable() noexcept { frameState.savedApiTable = bitsdojo_window_api(); }

void FrameControllerStartup() noexcept {
  frameState.started = 1;
  // user32 is loaded with the executable, which imports it, and stays.
  if (const auto found = LoadedProcAddress<DpiForWindowFn>(L"user32.dll", kDpiForWindowExport)) {
    frameState.dpiApiAvailable = 1;
    frameState.getDpiForWindow = found;
  }
  frameState.creationHook.reset(
      SetWindowsHookExW(WH_CBT, FrameCreationHookProc, nullptr, GetCurrentThreadId()));
  if (!frameState.creationHook) {
    // Without it the windows are never captured: no centring, no limits, no
    // window commands, no drag.
    ReportSystemFailure("SetWindowsHookExW", GetLastError());
  }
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
    frameState.creationHook.reset();
  }
  // Never vetoes a creation, and deliberately ends the chain here.
  return 0;
}

}  // namespace orvat
