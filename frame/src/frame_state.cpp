#include "frame_state.h"

#include <initializer_list>

#include "frame_controller.h"
#include "window_drag.h"

namespace orvat {

UINT WINAPI DefaultDpiForWindow(HWND) noexcept { return USER_DEFAULT_SCREEN_DPI; }

FrameState frameState;

namespace {

// Runs a start-up step during static initialisation.
struct StaticStep {
  explicit StaticStep(void (*step)() noexcept) { step(); }
};

// The controller starts wherever its state is linked in: a program that
// reaches the controller at all (the window channel plugin's drag, the
// exported table) pulls this file in, and with it these steps. Same file, so
// this order holds: the table first, then the hook.
const StaticStep capture_api_table(CaptureFrameApiTable);
const StaticStep start_controller(FrameControllerStartup);

}  // namespace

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
  frameCommandSent = 0;
  dragRequestsSentTo = nullptr;
  inSizeMove = 0;
  dpiChangedInSizeMove = 0;
  for (std::atomic<int32_t>* value :
       {&minWidth, &minHeight, &maxWidth, &maxHeight, &showPermitted, &maximizedInset}) {
    value->store(0, kRelaxed);
  }
  ResetWindowDrags();
}

}  // namespace orvat
