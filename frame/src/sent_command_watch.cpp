/*
 * A WH_CALLWNDPROC hook on the UI thread raises a flag just before a sent window command reaches
 * the main window, and the command's handler reads and clears that flag.
 */
#include "sent_command_watch.h"

#include <windows.h>

#include "frame/frame_command.h"
#include "frame_state.h"

namespace orvat {

namespace {

LRESULT CALLBACK NoteSentFrameCommand(int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (code == HC_ACTION) {
    const CWPSTRUCT& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (sent.message == WM_FRAME_COMMAND &&
        sent.hwnd == frameState.mainWindow.load(std::memory_order_relaxed)) {
      frameState.frameCommandSent = 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void WatchSentFrameCommands() noexcept {
  frameState.sentMessageHook.reset(
      SetWindowsHookExW(WH_CALLWNDPROC, NoteSentFrameCommand, nullptr, GetCurrentThreadId()));
}

bool TakeFrameCommandSent() noexcept {
  const bool sent = frameState.frameCommandSent != 0;
  // Cleared on reading, or the next posted command would pass for a sent one.
  frameState.frameCommandSent = 0;
  return sent;
}

}  // namespace orvat
