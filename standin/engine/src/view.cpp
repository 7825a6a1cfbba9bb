/*
 * Implements the window procedures and creation of the view and engine windows. A view object
 * arrives as the creation parameter, is kept in the window's user data from WM_NCCREATE to
 * WM_NCDESTROY, and leads each message in between to its engine's link, which supplies the text to
 * paint and takes pointer input. The engine window gets its pointer only after creation and uses
 * it for the message that runs window tasks.
 */
#include "view.h"

#include <windowsx.h>

#include <string>

#include "engine.h"
#include "palette.h"
#include "win_handles.h"

namespace orvat::standin::engine {
namespace {

constexpr int kTextMargin = 8;

std::wstring WideFromUtf8(const std::string& text) {
  // MultiByteToWideChar rejects a length of zero, so empty text returns early. Otherwise the first
  // call measures and the second converts.
  if (text.empty()) return std::wstring();
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

void PaintView(HWND window, HDC dc, const std::string& utf8_text) {
  // Read at every paint: the view has no top-level window of its own to hear
  // about theme changes, and a registry read is cheap next to painting.
  const ViewPalette palette = PaletteForAppsUseLightTheme(ReadAppsUseLightTheme());
  RECT client{};
  GetClientRect(window, &client);
  UniqueBrush background(CreateSolidBrush(palette.background));
  FillRect(dc, &client, background.get());
  if (utf8_text.empty()) return;

  const std::wstring text = WideFromUtf8(utf8_text);
  // The DC may belong to whoever sent WM_PRINTCLIENT, so the font, background mode and text colour
  // set below are put back afterwards.
  const int saved = SaveDC(dc);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, palette.text);
  RECT area = client;
  InflateRect(&area, -kTextMargin, -kTextMargin);
  // DT_NOPREFIX draws "&" as it stands instead of underlining the next letter. Without
  // DT_WORDBREAK, long lines are clipped at the margin rather than wrapped.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
            DT_LEFT | DT_TOP | DT_NOPREFIX | DT_EXPANDTABS);
  RestoreDC(dc, saved);
}

FlutterDesktopView* ViewOf(HWND window) {
  return reinterpret_cast<FlutterDesktopView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void OnPaint(HWND window, FlutterDesktopView& view) {
  AppLink& link = view.engine->link();
  uint64_t version = 0;
  // The version is fetched along with the text and reported only after EndPaint, so a change that
  // comes in during painting is not reported as painted.
  const std::string text = link.Text(&version);
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (dc != nullptr) PaintView(window, dc, text);
  // Runs even when there was no DC to draw on, since each BeginPaint needs its EndPaint.
  EndPaint(window, &paint);
  link.NoteTextPainted(version);
}

LRESULT CALLBACK ViewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    auto* view =
        static_cast<FlutterDesktopView*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Set here rather than from CreateWindowExW's result, so messages sent during creation already
    // find the handle and the view.
    view->hwnd = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    return DefWindowProcW(window, message, wParam, lParam);
  }
  FlutterDesktopView* view = ViewOf(window);
  // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no view and get default
  // handling.
  if (view == nullptr) return DefWindowProcW(window, message, wParam, lParam);

  const auto pointer = [&](int32_t action) {
    // The macros keep the sign. With the mouse captured, a pointer left of the view can be at x =
    // -5, which LOWORD would turn into 65531.
    view->engine->link().PostPointer(action, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return LRESULT{0};
  };
  switch (message) {
    case WM_PAINT:
      OnPaint(window, *view);
      return 0;
    case WM_PRINTCLIENT: {
      uint64_t version = 0;
      // The version is dropped on purpose: drawing into another DC does not count as painting the
      // window, so NoteTextPainted is not called.
      PaintView(window, reinterpret_cast<HDC>(wParam), view->engine->link().Text(&version));
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the background; erasing first would flicker
    case WM_SIZE:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      // As a real view may: the pointer is the view's while the button is
      // down, also outside it. Whoever starts a move loop must let go of it.
      SetCapture(window);
      return pointer(ORVAT_POINTER_DOWN);
    case WM_LBUTTONUP:
      // The capture may have gone to another window since the button went down, and that one must
      // keep it.
      if (GetCapture() == window) ReleaseCapture();
      return pointer(ORVAT_POINTER_UP);
    case WM_MOUSEMOVE:
      return pointer(ORVAT_POINTER_MOVE);
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      // Keeps the view's destructor from destroying a window that is already gone, for instance
      // along with its parent.
      view->hwnd = nullptr;
      view->engine->link().SetViewWindow(nullptr);
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK EngineWindowProc(HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) noexcept {
  if (message == kRunWindowTasksMessage) {
    auto* engine =
        reinterpret_cast<FlutterDesktopEngine*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Null while the window is still being created, because CreateEngineWindow stores the pointer
    // afterwards.
    if (engine != nullptr) engine->RunWindowTasks();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClassOnce(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // Lets each window creation call this without registering the same class twice.
  if (GetClassInfoExW(EngineModule(), name, &existing)) return;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = EngineModule();
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = name;
  RegisterClassExW(&window_class);
}

}  // namespace

HINSTANCE EngineModule() noexcept {
  HMODULE module = nullptr;
  // Looks the module up by an address inside this code, so it is found whether that code sits in a
  // DLL or in the executable. The reference count is left alone, so callers must not free the
  // handle.
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&EngineWindowProc), &module);
  return module;
}

HWND CreateViewWindow(FlutterDesktopView* view, HWND parent, int width, int height) {
  RegisterClassOnce(kViewClassName, ViewWindowProc);
  return CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                         width, height, parent, nullptr, EngineModule(), view);
}

HWND CreateEngineWindow(FlutterDesktopEngine* engine) {
  RegisterClassOnce(kEngineWindowClassName, EngineWindowProc);
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kEngineWindowClassName, L"", WS_POPUP, 0, 0, 0, 0,
                                nullptr, nullptr, EngineModule(), nullptr);
  if (window != nullptr)
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(engine));
  return window;
}

}  // namespace orvat::standin::engine

FlutterDesktopView::~FlutterDesktopView() {
  // DestroyWindow sends WM_NCDESTROY before it returns, and that handler still uses this object
  // and its engine. Both must therefore be alive here, and the handle is retired only afterwards.
  // It must run on the thread that created the window.
  if (hwnd != nullptr) DestroyWindow(hwnd);
  orvat::standin::engine::RetireHandle(this);
}
