#include "frame_state.h"

#include <initializer_list>

namespace orvat {

UINT WINAPI DefaultDpiForWindow(HWND) noexcept { return USER_DEFAULT_SCREEN_DPI; }

FrameState frameState;

void FrameState::Reset() noexcept {
  constexpr auto kRelaxed = std::memory_order_relaxed;
  savedApiTable = nullptr;
  mainWindow.store(nullptr, kRelaxed);
  contentView = nullptr;
  creationHook.reset();
  sentMessageHook.reset();
  started = 0;
  dpiApiAvailable = 0;
  getDpiForWindow = DefaultDpiForWindow;
  minimizing = 0;
  moveLoopRunning = 0;
  mainWindowGoing = 0;
  frameCommandSent = 0;
  syncPending = 0;
  inSizeMove = 0;
  dpiChangedInSizeMove = 0;
  for (std::atomic<int32_t>* value :
       {&minWidth, &minHeight, &maxWidth, &maxHeight, &showPermitted, &maximizedInset}) {
    value->store(0, kRelaxed);
  }
}

}  // namespace orvat
