// The DPI-aware top-level window base: class registration, creation, the
// binding between window and object, and the messages every top-level window
// of the program answers the same way.
#ifndef ORVAT_HOST_WIN32_WINDOW_H_
#define ORVAT_HOST_WIN32_WINDOW_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/owned_handles.h"
#include "host/non_client_scaling.h"
#include "host/resource_ids.h"

namespace orvat {

struct LogicalPoint {
  int32_t x;
  int32_t y;
};

struct LogicalSize {
  int32_t width;
  int32_t height;
};

inline constexpr WORD kAppIconResource = ORVAT_APP_ICON_RESOURCE;

class Win32Window {
 public:
  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the window hidden, at `origin` and `size` scaled to the DPI of the
  // monitor nearest the origin. False when no window was made or
  // OnWindowCreated refused.
  bool Open(const std::wstring& title, LogicalPoint origin, LogicalSize size);

  // Destroys the window, and the class registration once no window object is left.
  void Teardown();

  // Makes `content` the child that fills the client area and has the focus.
  void AttachContent(HWND content);

  RECT ClientArea() const;
  HWND window_handle() const { return window_.get(); }
  HWND content_window() const { return content_window_; }
  void SetQuitWhenClosed(bool quit_when_closed) { quit_when_closed_ = quit_when_closed; }

  // Existing Win32Window objects, process-wide (UI thread only).
  static int32_t live_window_count() { return live_window_count_; }

  static LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                           LPARAM lParam) noexcept;

 protected:
  virtual LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  virtual bool OnWindowCreated();
  virtual void OnTeardown();

 private:
  // The host's own work at WM_DESTROY, or at WM_NCDESTROY when something in
  // front of this class answered WM_DESTROY itself: the window handle is let
  // go, the teardown runs and, if asked for, the message loop ends. Once per
  // window.
  void OnDestroyed() noexcept;

  bool quit_when_closed_ = false;
  bool destruction_handled_ = false;  // OnDestroyed ran for the current window
  // The DPI awareness the window being created gets, taken just before.
  WindowDpiAwareness creation_awareness_ = WindowDpiAwareness::kUnknown;
  UniqueWindow window_;
  HWND content_window_ = nullptr;

  static int32_t live_window_count_;
};

}  // namespace orvat

#endif  // ORVAT_HOST_WIN32_WINDOW_H_
