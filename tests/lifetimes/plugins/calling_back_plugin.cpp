// Built in place of one plugin library that orvat.exe imports: a plugin that
// calls back into the host from inside the engine's calls, as real ones may.
// CALLING_BACK_MODE picks what it does:
//   1 (kSubclassAnswersDestroy)  at its delegate's first message it puts a
//       subclass in front of the main window's procedures that answers
//       WM_DESTROY itself, so nothing behind it hears of it
//   2 (kHandlerCallsBack)        a handler on "test/callback": "nested-loop"
//       runs a message loop of its own until the main window has gone (as a
//       file dialog owned by it would), "destroy" destroys the main window;
//       each answers "done" afterwards, through the engine it was called by
//   3 (kDelegateDestroys)        its delegate destroys the main window when
//       the window is asked to close, and answers WM_CLOSE itself
// Every answer goes through the engine's C interface, so the stand-in ends
// the process with a "flutter_windows:" line should the engine be gone by
// then.
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "embedding/flutter_desktop_api.h"

#ifndef STANDIN_PLUGIN_REGISTER
#error "STANDIN_PLUGIN_REGISTER must name the registration function"
#endif
#ifndef CALLING_BACK_MODE
#error "CALLING_BACK_MODE must say what the plugin does"
#endif

namespace orvat::test {

namespace {

constexpr int kSubclassAnswersDestroy = 1;
constexpr int kHandlerCallsBack = 2;
constexpr int kDelegateDestroys = 3;
constexpr char kCallbackChannel[] = "test/callback";
constexpr UINT_PTR kSubclassId = 0x7E57;

FlutterDesktopPluginRegistrarRef g_registrar = nullptr;

HWND MainWindow() {
  const HWND view = FlutterDesktopViewGetHWND(FlutterDesktopPluginRegistrarGetView(g_registrar));
  return GetAncestor(view, GA_ROOT);
}

LRESULT CALLBACK AnswerDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR) {
  if (message == WM_DESTROY) return 0;
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, AnswerDestroy, kSubclassId);
  return DefSubclassProc(window, message, wParam, lParam);
}

bool Delegate(HWND window, UINT message, WPARAM, LPARAM, void*, LRESULT* result) {
  if (CALLING_BACK_MODE == kSubclassAnswersDestroy) {
    static bool subclassed = false;
    if (!subclassed) subclassed = SetWindowSubclass(window, AnswerDestroy, kSubclassId, 0) != FALSE;
    return false;
  }
  if (CALLING_BACK_MODE == kDelegateDestroys && message == WM_CLOSE) {
    DestroyWindow(window);
    *result = 0;
    return true;
  }
  return false;
}

// Runs the thread's messages until `window` has gone. A quit message it
// takes is put back for the loop below, as a modal loop does.
void RunNestedLoopWhile(HWND window) {
  MSG message;
  while (IsWindow(window)) {
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      continue;
    }
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void OnCallback(FlutterDesktopMessengerRef messenger, const FlutterDesktopMessage* message,
                void*) {
  const std::string what(reinterpret_cast<const char*>(message->message), message->message_size);
  const HWND main_window = MainWindow();
  if (what == "nested-loop") {
    RunNestedLoopWhile(main_window);
  } else if (what == "destroy") {
    DestroyWindow(main_window);
  }
  static const char kDone[] = "done";
  FlutterDesktopMessengerSendResponse(messenger, message->response_handle,
                                      reinterpret_cast<const uint8_t*>(kDone), sizeof(kDone) - 1);
}

}  // namespace

}  // namespace orvat::test

extern "C" __declspec(dllexport) void STANDIN_PLUGIN_REGISTER(
    FlutterDesktopPluginRegistrarRef registrar) {
  using namespace orvat::test;
  g_registrar = registrar;
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(registrar, Delegate, nullptr);
  if (CALLING_BACK_MODE == kHandlerCallsBack) {
    FlutterDesktopMessengerSetCallback(FlutterDesktopPluginRegistrarGetMessenger(registrar),
                                       kCallbackChannel, OnCallback, nullptr);
  }
}
