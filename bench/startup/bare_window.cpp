// The start-up baseline: the least a Win32 program does to put a window on
// the screen and take it away again. Prints the performance counter when the
// window has been shown and painted, as the trivial app does for orvat.exe,
// and its peak memory as it ends. Built twice: bare, and as the floor, with
// orvat.exe's load-time imports (floor_imports.cpp).
#include <windows.h>

#include "peak_memory.h"
#include "shown_stamp.h"

namespace orvat::bench {

namespace {

constexpr wchar_t kClassName[] = L"OrvatBenchBareWindow";

LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

}  // namespace orvat::bench

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int) {
  using namespace orvat::bench;
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = BareWindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kClassName;
  if (RegisterClassW(&window_class) == 0) return 1;

  HWND window = CreateWindowExW(0, kClassName, L"Bare", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 500, 600, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  PrintShownStamp();

  DestroyWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  orvat::bench::PrintPeakMemory();
  return 0;
}
