// Built into a stand-in plugin library in place of one that orvat.exe
// imports: loaded before the entry point runs, it makes the creation of the
// main window fail, so the test sees how the host reports a failed
// CreateWindowExW.
//
// The frame controller's creation hook ends the chain of creation hooks, so a
// creation hook of our own would never be asked. Instead a hook on sent
// messages puts a procedure in front of the main window at its first message
// (WM_GETMINMAXINFO, before WM_NCCREATE), and that procedure refuses
// WM_NCCREATE, which makes CreateWindowExW return null.
#include <windows.h>

#include <commctrl.h>

#include <cwchar>

#include "base/window_names.h"

namespace orvat::test {

namespace {

constexpr UINT_PTR kRefusalSubclassId = 0x5EED;

LRESULT CALLBACK RefuseNcCreate(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR) {
  if (message == WM_NCCREATE) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK WatchSentMessages(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const CWPSTRUCT& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    wchar_t class_name[64] = {};
    GetClassNameW(sent.hwnd, class_name, 64);
    if (sent.message == WM_GETMINMAXINFO &&
        std::wcscmp(class_name, orvat::kMainWindowClassName) == 0) {
      SetWindowSubclass(sent.hwnd, RefuseNcCreate, kRefusalSubclassId, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Runs while the loader initialises the library, on the thread that goes on
// to run the entry point.
[[maybe_unused]] const HHOOK watch =
    SetWindowsHookExW(WH_CALLWNDPROC, WatchSentMessages, nullptr, GetCurrentThreadId());

}  // namespace

}  // namespace orvat::test
