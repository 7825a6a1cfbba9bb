// The procedure in front of the host's top-level window: centres it on the
// monitor under the pointer as it is created, applies the Flutter side's size
// limits, keeps the minimise of a system command away from the host's size
// handling, keeps the engine's view sized across DPI changes and carries out
// the Flutter side's window commands.
#include <windows.h>

#include <commctrl.h>

#include "base/dpi_scale.h"
#include "base/owned_handles.h"
#include "frame/frame_command.h"
#include "frame_command_decode.h"
#include "frame_controller.h"
#include "frame_state.h"
#include "process_heap_block.h"
#include "sent_command_watch.h"
#include "size_limits.h"
#include "size_move_state.h"
#include "window_centring.h"
#include "window_drag.h"

namespace orvat {

namespace {

constexpr wchar_t kFrameWindowProperty[] = L"BitsDojoWindow";
constexpr auto kRelaxed = std::memory_order_relaxed;

void MarkMainWindow(HWND window) noexcept {
  frameState.mainWindow.store(window, kRelaxed);
  WatchSentFrameCommands();
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  SetWindowLongPtrW(window, GWL_STYLE, style | WS_CLIPCHILDREN);
  SetPropW(window, kFrameWindowProperty, reinterpret_cast<HANDLE>(1));
}

// Moves the new window, keeping its creation size, to the middle of the work
// area of the monitor under the pointer; it stays put if either is unknown.
void CentreUnderPointer(HWND window, const CREATESTRUCTW& create) noexcept {
  POINT pointer;
  if (!GetCursorPos(&pointer)) {
    return;
  }
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST), &monitor)) {
    return;
  }
  const RECT& work = monitor.rcWork;
  const WindowOrigin origin =
      CentreInWorkArea({work.left, work.top, work.right, work.bottom}, create.cx, create.cy);
  SetWindowPos(window, nullptr, origin.x, origin.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT OnCreate(HWND window, WPARAM wParam, LPARAM lParam) noexcept {
  const LRESULT result = DefSubclassProc(window, WM_CREATE, wParam, lParam);
  CentreUnderPointer(window, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
  return result;
}

// Each pair asks the DPI afresh: the window may have moved between the two.
void ApplySizeLimits(MINMAXINFO& info) noexcept {
  const int32_t min_width = frameState.minWidth.load(kRelaxed);
  const int32_t min_height = frameState.minHeight.load(kRelaxed);
  if (SizeLimitInForce(min_width, min_height)) {
    const UINT dpi = frameState.getDpiForWindow(frameState.mainWindow.load(kRelaxed));
    info.ptMinTrackSize = {ScaleToDpi(min_width, dpi), ScaleToDpi(min_height, dpi)};
  }
  const int32_t max_width = frameState.maxWidth.load(kRelaxed);
  const int32_t max_height = frameState.maxHeight.load(kRelaxed);
  if (SizeLimitInForce(max_width, max_height)) {
    const UINT dpi = frameState.getDpiForWindow(frameState.mainWindow.load(kRelaxed));
    info.ptMaxTrackSize = {ScaleToDpi(max_width, dpi), ScaleToDpi(max_height, dpi)};
  }
}

// The system minimises inside this call; its WM_SIZE must not reach the host,
// which would shrink the engine's view to nothing. Every command ends the
// minimise flag, a move or size that only joins a running loop included.
LRESULT OnSysCommand(HWND window, WPARAM wParam, LPARAM lParam) noexcept {
  if (wParam == SC_MINIMIZE) {
    frameState.minimizing = 1;
  }
  const LRESULT result = StartsSizeMoveLoop(wParam)
                             ? RunOrJoinSizeMoveLoop(window, wParam, lParam)
                             : DefSubclassProc(window, WM_SYSCOMMAND, wParam, lParam);
  frameState.minimizing = 0;
  return result;
}

void OnSizeMoveEvent(SizeMoveEvent event) noexcept {
  const SizeMoveStep step =
      NextSizeMoveStep({frameState.inSizeMove, frameState.dpiChangedInSizeMove}, event);
  frameState.inSizeMove = step.next.inSizeMove;
  if (step.resync_view) {
    SyncContentViewSize();
  }
  frameState.dpiChangedInSizeMove = step.next.dpiChangedInSizeMove;
}

// Something posted waits in the thread's queue, perhaps more window
// commands. Only the queue's state is read: a peek would also deliver what
// other threads send, and a close or a whole move loop would run inside the
// command being handled.
bool PostedMessageQueued() noexcept {
  return (HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) != 0;
}

UINT DeferredResyncMessage() noexcept {
  static const UINT message = RegisterWindowMessageW(L"OrvatFrameDeferredResync");
  return message;
}

// Marks the window whose deferred resync is still queued: the mark goes with
// the window, so another main window's resyncs never wait for it.
constexpr wchar_t kResyncPendingProperty[] = L"OrvatFrameResyncPending";

bool ResyncPending(HWND window) noexcept {
  return GetPropW(window, kResyncPendingProperty) != nullptr;
}

void ClearResyncPending(HWND window) noexcept { RemovePropW(window, kResyncPendingProperty); }

// A resync is two forced view resizes. One that was posted with more
// messages queued behind it waits for the end of the queue, where it sees
// the final size; the posted ones asked for meanwhile join it, so a burst of
// commands gets one resync however often it asks. Alone, or sent (from any
// thread: its sender reads the view once the send returns), it runs at once.
void RequestResync(HWND window, bool sent) noexcept {
  // A deferred resync is still queued, so it stands behind this request and
  // serves it too; the queue need not be asked again.
  if (!sent && ResyncPending(window)) {
    return;
  }
  if (sent || !PostedMessageQueued()) {
    ClearResyncPending(window);
    SyncContentViewSize();
    return;
  }
  // Without the mark, later requests post their own resync: more resizes,
  // none lost.
  if (PostMessageW(window, DeferredResyncMessage(), 0, 0) == FALSE) {
    SyncContentViewSize();
    return;
  }
  SetPropW(window, kResyncPendingProperty, reinterpret_cast<HANDLE>(1));
}

void CarryOutDeferredResync(HWND window) noexcept {
  if (ResyncPending(window)) {
    ClearResyncPending(window);
    SyncContentViewSize();
  }
}

void CarryOutFrameCommand(HWND window, WPARAM code, LPARAM lParam) noexcept {
  const bool sent = TakeFrameCommandSent() || InSendMessage() != FALSE;
  const DecodedFrameCommand command = DecodeFrameCommand(code, lParam, ProcessHeapBlockSize);
  // The blocks are the window's once a command is carried out.
  switch (command.action) {
    case FrameCommandAction::kSetPosition: {
      const UniqueHeapBlock<const FramePositionRequest> request(command.position);
      SetWindowPos(window, nullptr, request->x, request->y, request->cx, request->cy,
                   request->flags);
      break;
    }
    case FrameCommandAction::kSetTitle: {
      const UniqueHeapBlock<const FrameTitleRequest> request(command.title_request);
      const UniqueHeapBlock<const wchar_t> title(command.title);
      SetWindowTextW(window, title.get());
      break;
    }
    case FrameCommandAction::kSyncContent:
      RequestResync(window, sent);
      break;
    case FrameCommandAction::kIgnore:
      break;
  }
}

}  // namespace

LRESULT CALLBACK FrameMainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR) noexcept {
  switch (message) {
    case WM_CREATE:
      return OnCreate(window, wParam, lParam);
    case WM_SIZE:
      if (frameState.minimizing == 1) {
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // the engine's view covers the client area
    case WM_GETMINMAXINFO:
      ApplySizeLimits(*reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_NCCREATE:
      MarkMainWindow(window);
      break;
    case WM_SYSCOMMAND:
      return OnSysCommand(window, wParam, lParam);
    case WM_ENTERSIZEMOVE:
      OnSizeMoveEvent(SizeMoveEvent::kEnterSizeMove);
      break;
    case WM_EXITSIZEMOVE:
      OnSizeMoveEvent(SizeMoveEvent::kExitSizeMove);
      break;
    case WM_DPICHANGED:
      // Sized to the current client area before the host applies the
      // suggested rectangle; the host's WM_SIZE then follows with the new one.
      OnSizeMoveEvent(SizeMoveEvent::kDpiChanged);
      break;
    case WM_FRAME_COMMAND:
      CarryOutFrameCommand(window, wParam, lParam);
      break;
    case WM_DESTROY:
      // Whoever waits for a drag is answered while the engine still listens,
      // and before its teardown waits for their threads.
      CloseWindowDrags(window);
      break;
    case WM_NCDESTROY: {
      // Should something in front of this procedure have answered
      // WM_DESTROY itself, whoever waits is answered now, still before the
      // host's teardown, which then runs behind; the closed record answers
      // a drag asked for during it at once.
      CloseWindowDrags(window);
      const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
      ForgetWindowDrags(window);
      ClearResyncPending(window);
      return result;
    }
  }
  if (message == DragRequestsQueuedMessage()) {
    TakeQueuedDragRequests(window, TakeDragRequestsSent(window));
    return 0;
  }
  if (message == DeferredResyncMessage()) {
    CarryOutDeferredResync(window);
    return 0;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace orvat
