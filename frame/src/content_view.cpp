// The engine's view window: brought to the right DPI and size as soon as the
// engine has finished creating it. The resizes the frame controller forces
// come here too; the sizing itself is base/content_fit's.
#include <windows.h>

#include <commctrl.h>

#include "base/content_fit.h"
#include "frame_controller.h"
#include "frame_state.h"

namespace orvat {

#ifndef WM_DPICHANGED_BEFOREPARENT
#define WM_DPICHANGED_BEFOREPARENT 0x02E2
#endif

LRESULT CALLBACK FrameContentViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR) noexcept {
  const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
  if (message == WM_CREATE) {
    // The view reads its DPI from this message; it is created before it has
    // a parent that would send it.
    SendMessageW(frameState.contentView, WM_DPICHANGED_BEFOREPARENT, 0, 0);
    SyncContentViewSize();
  }
  return result;
}

void SyncContentViewSize() noexcept {
  const HWND view = frameState.contentView;
  if (view == nullptr) {
    return;
  }
  const HWND main_window = frameState.mainWindow.load(std::memory_order_relaxed);
  // A minimised window's client area is empty; the view keeps its size, and
  // the restore's WM_SIZE brings it back to the client area.
  if (IsIconic(main_window)) {
    return;
  }
  ResizeContentThroughChange(main_window, view);
}

}  // namespace orvat
