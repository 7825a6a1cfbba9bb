// The frame controller's process-wide state. It lives in static storage for
// the whole process and is constant-initialised, so it is ready before any
// static initialiser of any file runs.
#ifndef ORVAT_FRAME_FRAME_STATE_H_
#define ORVAT_FRAME_FRAME_STATE_H_

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "base/owned_handles.h"
#include "frame/frame_api.h"

namespace orvat {

// Where a window's DPI comes from: user32's GetDpiForWindow where it exists.
using DpiForWindowFn = UINT(WINAPI*)(HWND window);

// Stands in for GetDpiForWindow on systems without it: every window at 96.
UINT WINAPI DefaultDpiForWindow(HWND window) noexcept;

// The fields keep the names the controller was designed with, camelCase unlike
// the rest of the house; fields added later read like them.
// Flags hold 0 or 1 and belong to the UI thread. The fields that the exported
// functions touch from any thread are atomics: each is one whole 32-bit (or
// pointer) value, and no ordering between them is needed.
struct FrameState {
  // Back to the state before static initialisation: no table, no hook, no
  // windows, no limits, every flag clear, and no window's drags (kept per
  // window by window_drag.h). For tests, which then run the start-up steps
  // again; the process itself never goes back.
  void Reset() noexcept;

  const FrameApiTable* savedApiTable = nullptr;
  std::atomic<HWND> mainWindow{nullptr};
  HWND contentView = nullptr;
  UniqueHook creationHook;
  UniqueHook sentMessageHook;  // tells sent window commands from posted ones
  int32_t started = 0;
  int32_t dpiApiAvailable = 0;
  DpiForWindowFn getDpiForWindow = DefaultDpiForWindow;
  int32_t minimizing = 0;
  int32_t frameCommandSent = 0;       // the window command reaching the window was sent
  HWND dragRequestsSentTo = nullptr;  // a copy of the drag message was sent there
  int32_t inSizeMove = 0;
  int32_t dpiChangedInSizeMove = 0;
  // Logical pixels; a pair is in force only while both are non-zero.
  std::atomic<int32_t> minWidth{0};
  std::atomic<int32_t> minHeight{0};
  std::atomic<int32_t> maxWidth{0};
  std::atomic<int32_t> maxHeight{0};
  // Kept for the Flutter side; nothing here reads them.
  std::atomic<int32_t> showPermitted{0};
  std::atomic<int32_t> maximizedInset{0};
};

extern FrameState frameState;

}  // namespace orvat

#endif  // ORVAT_FRAME_FRAME_STATE_H_
