// The main window's messages pass four procedures, in this order:
//   1. FrameMainWindowProc (frame/). The frame controller subclasses the
//      window while it is created. What it passes on goes down the comctl32
//      subclass chain to
//   2. StaticWindowProc, the class procedure. It binds the object at
//      WM_NCCREATE and hands every later message to HandleMessage.
//   3. FlutterWindow::HandleMessage. The engine's top-level hook sees the
//      message first; what the engine answers goes no further.
//   4. Win32Window::HandleMessage, below. What it does not handle goes to
//      DefWindowProcW.
// WM_DESTROY is the one exception to "goes no further": once the chain has
// answered it, StaticWindowProc tears the host down and asks the loop to
// quit, whoever answered; should WM_DESTROY never reach it (a subclass in
// front answered it), it does so at WM_NCDESTROY. While the message loop
// runs, the teardown itself waits until the loop has control again, so the
// engine is never destroyed inside a call of its own.
//
// base/content_fit sizes the content. This class fits it to the client area
// on attach and at every WM_SIZE. The frame controller forces a resize where
// the window's size stays, as at a DPI change: it resizes the view before
// WM_DPICHANGED reaches this class, and the new window rectangle set here
// then brings a WM_SIZE.
#include "host/win32_window.h"

#include "embedding/flutter_desktop_api.h"
#include "base/content_fit.h"
#include "base/dpi_scale.h"
#include "base/proc_address.h"
#include "base/system_error.h"
#include "base/window_names.h"
#include "host/message_loop.h"
#include "host/non_client_scaling.h"
#include "host/system_theme.h"

namespace orvat {

namespace {

// The window class is registered on first use and unregistered when the last
// window object goes, so a later Open registers it again.
class WindowClassRegistration {
 public:
  static WindowClassRegistration& Get() {
    static WindowClassRegistration registration;
    return registration;
  }

  const wchar_t* EnsureRegistered() {
    if (!registered_) {
      WNDCLASSW window_class = {};
      window_class.style = CS_HREDRAW | CS_VREDRAW;
      window_class.lpfnWndProc = Win32Window::StaticWindowProc;
      window_class.cbClsExtra = 0;
      window_class.cbWndExtra = 0;
      window_class.hInstance = GetModuleHandleW(nullptr);
      window_class.hIcon = LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(kAppIconResource));
      window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      window_class.hbrBackground = nullptr;
      window_class.lpszMenuName = nullptr;
      window_class.lpszClassName = kMainWindowClassName;
      // A failure shows up again as a failed CreateWindowExW; the flag is set
      // anyway, so the unregistration that follows stays harmless.
      if (RegisterClassW(&window_class) == 0) {
        ReportSystemFailure("RegisterClassW", GetLastError());
      }
      registered_ = true;
    }
    return kMainWindowClassName;
  }

  void Unregister() {
    UnregisterClassW(kMainWindowClassName, nullptr);
    registered_ = false;
  }

 private:
  bool registered_ = false;
};

// The awareness a window made now on this thread gets: the thread's. Asked
// before the window exists, not in its procedure: there the thread takes the
// window's context for the message, and Wine 10 gives the windows of a
// per-monitor v2 thread a per-monitor v1 context. The functions are Windows
// 10 1607's.
WindowDpiAwareness AwarenessOfNewWindows() {
  using GetThreadContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)();
  using AwarenessOfContextFn = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
  using ContextsEqualFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
  const auto get_thread_context =
      LoadedProcAddress<GetThreadContextFn>(L"user32.dll", "GetThreadDpiAwarenessContext");
  const auto awareness_of_context =
      LoadedProcAddress<AwarenessOfContextFn>(L"user32.dll", "GetAwarenessFromDpiAwarenessContext");
  const auto contexts_equal =
      LoadedProcAddress<ContextsEqualFn>(L"user32.dll", "AreDpiAwarenessContextsEqual");
  if (get_thread_context == nullptr || awareness_of_context == nullptr ||
      contexts_equal == nullptr) {
    return WindowDpiAwareness::kUnknown;
  }
  const DPI_AWARENESS_CONTEXT context = get_thread_context();
  switch (awareness_of_context(context)) {
    case DPI_AWARENESS_UNAWARE:
      return WindowDpiAwareness::kUnaware;
    case DPI_AWARENESS_SYSTEM_AWARE:
      return WindowDpiAwareness::kSystemAware;
    case DPI_AWARENESS_PER_MONITOR_AWARE:
      return contexts_equal(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)
                 ? WindowDpiAwareness::kPerMonitorV2
                 : WindowDpiAwareness::kPerMonitor;
    default:
      return WindowDpiAwareness::kUnknown;
  }
}

// Lets the frame of a per-monitor (v1) window follow the DPI (Windows 10 1607
// on; absent before, skipped then). user32 is loaded in every process with a
// window, so it is only looked up.
void AskForNonClientScalingIfNeeded(HWND hwnd, WindowDpiAwareness awareness) {
  if (!AsksForNonClientScaling(awareness)) {
    return;
  }
  using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
  const auto enable_non_client_dpi_scaling =
      LoadedProcAddress<EnableNonClientDpiScalingFn>(L"user32.dll", "EnableNonClientDpiScaling");
  if (enable_non_client_dpi_scaling != nullptr) {
    enable_non_client_dpi_scaling(hwnd);
  }
}

}  // namespace

int32_t Win32Window::live_window_count_ = 0;

Win32Window::Win32Window() { ++live_window_count_; }

Win32Window::~Win32Window() {
  --live_window_count_;
  Teardown();
}

bool Win32Window::Open(const std::wstring& title, LogicalPoint origin, LogicalSize size) {
  Teardown();

  const wchar_t* class_name = WindowClassRegistration::Get().EnsureRegistered();

  const POINT target_point = {static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
  HMONITOR monitor = MonitorFromPoint(target_point, MONITOR_DEFAULTTONEAREST);
  const UINT dpi = FlutterDesktopGetDpiForMonitor(monitor);

  creation_awareness_ = AwarenessOfNewWindows();
  HWND window = CreateWindowExW(0, class_name, title.c_str(), WS_OVERLAPPEDWINDOW,
                                ScaleToDpi(origin.x, dpi), ScaleToDpi(origin.y, dpi),
                                ScaleToDpi(size.width, dpi), ScaleToDpi(size.height, dpi), nullptr,
                                nullptr, GetModuleHandleW(nullptr), this);
  if (window == nullptr) {
    ReportSystemFailure("CreateWindowExW", GetLastError());
    return false;
  }

  ApplySystemTheme(window);
  return OnWindowCreated();
}

LRESULT CALLBACK Win32Window::StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                               LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    auto* create_struct = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* self = static_cast<Win32Window*>(create_struct->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    AskForNonClientScalingIfNeeded(hwnd, self->creation_awareness_);
    self->window_.reset(hwnd);
    self->destruction_handled_ = false;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  // Messages before WM_NCCREATE (WM_GETMINMAXINFO) find no object yet.
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  const LRESULT result = self->HandleMessage(hwnd, message, wParam, lParam);
  if ((message == WM_DESTROY || message == WM_NCDESTROY) && !self->destruction_handled_) {
    // The engine or a plugin's delegate may answer WM_DESTROY before the
    // handlers below it see it, and a subclass set in front of the chain
    // may keep it from this procedure altogether; the host's own teardown
    // and the quit happen whatever they answered, after all of them, at the
    // latest when the window's last message arrives.
    self->OnDestroyed();
  }
  return result;
}

void Win32Window::OnDestroyed() noexcept {
  destruction_handled_ = true;
  // The system destroys the window; this object no longer owns it.
  window_.release();
  // The window may go from inside a call of the engine's (a plugin's handler
  // or delegate that closes it, a modal loop it runs, app code the engine
  // runs on this thread): the engine must not be torn down under its own
  // call. While the message loop runs, the teardown waits until the loop
  // has control again, with nothing it called still on the stack.
  bool put_off = false;
  try {
    put_off = PutOffUntilTheLoopHasControl(this, [this] { Teardown(); });
  } catch (...) {
    // Out of memory: torn down at once, as without a loop.
  }
  if (!put_off) {
    Teardown();
  }
  if (quit_when_closed_) {
    RequestQuit(0);
  }
}

LRESULT Win32Window::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_DESTROY:
      return 0;  // the teardown follows in StaticWindowProc, however it was answered

    case WM_SIZE:
      if (content_window_ != nullptr) {
        FitContentToClientArea(window_.get(), content_window_);
      }
      return 0;

    case WM_ACTIVATE:
      // Also on deactivation: the view keeps the focus inside the window.
      if (content_window_ != nullptr) {
        SetFocus(content_window_);
      }
      return 0;

    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }

    case WM_DWMCOLORIZATIONCOLORCHANGED:
      ApplySystemTheme(hwnd);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool Win32Window::OnWindowCreated() { return true; }

void Win32Window::OnTeardown() {}

void Win32Window::Teardown() {
  // Done now, so nothing put off is left for later.
  WithdrawPutOffWork(this);
  OnTeardown();
  // Destroying sends WM_DESTROY, whose handling runs inside this call and
  // finds the owner already empty.
  window_.reset();
  if (live_window_count_ == 0) {
    WindowClassRegistration::Get().Unregister();
  }
}

void Win32Window::AttachContent(HWND content) {
  content_window_ = content;
  SetParent(content, window_.get());
  FitContentToClientArea(window_.get(), content);
  SetFocus(content_window_);
}

RECT Win32Window::ClientArea() const {
  RECT client = {};
  GetClientRect(window_.get(), &client);
  return client;
}

}  // namespace orvat
