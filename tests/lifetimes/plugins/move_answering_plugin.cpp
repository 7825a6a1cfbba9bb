// Built in place of one plugin library that orvat.exe imports: its
// registration puts a top-level delegate in the window's chain that handles
// SC_MOVE itself and answers 7, as a plugin with its own way of moving the
// window might. The host must not read anything into that answer.
#include "embedding/flutter_desktop_api.h"

#ifndef STANDIN_PLUGIN_REGISTER
#error "STANDIN_PLUGIN_REGISTER must name the registration function"
#endif

namespace {

constexpr LRESULT kOwnAnswer = 7;

bool AnswerMoves(HWND, UINT message, WPARAM wParam, LPARAM, void*, LRESULT* result) {
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MOVE) {
    *result = kOwnAnswer;
    return true;
  }
  return false;
}

}  // namespace

extern "C" __declspec(dllexport) void STANDIN_PLUGIN_REGISTER(
    FlutterDesktopPluginRegistrarRef registrar) {
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(registrar, AnswerMoves, nullptr);
}
