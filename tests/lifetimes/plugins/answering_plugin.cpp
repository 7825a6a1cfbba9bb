// Built in place of one plugin library that orvat.exe imports: its
// registration puts a top-level delegate in the window's chain that handles
// one message itself and answers 7, as a plugin with its own way of moving
// or ending the window might. The host must not read anything into that
// answer. ANSWERED_MESSAGE names the message; ANSWERED_COMMAND, when not 0,
// the system command (SC_MOVE, say) it answers among that message's.
#include "embedding/flutter_desktop_api.h"

#ifndef STANDIN_PLUGIN_REGISTER
#error "STANDIN_PLUGIN_REGISTER must name the registration function"
#endif
#if !defined(ANSWERED_MESSAGE) || !defined(ANSWERED_COMMAND)
#error "ANSWERED_MESSAGE and ANSWERED_COMMAND must name what the delegate answers"
#endif

namespace orvat::test {

namespace {

constexpr LRESULT kOwnAnswer = 7;

bool AnswerOneMessage(HWND, UINT message, WPARAM wParam, LPARAM, void*, LRESULT* result) {
  if (message == ANSWERED_MESSAGE &&
      (ANSWERED_COMMAND == 0 || (wParam & 0xFFF0) == static_cast<WPARAM>(ANSWERED_COMMAND))) {
    *result = kOwnAnswer;
    return true;
  }
  return false;
}

}  // namespace

}  // namespace orvat::test

extern "C" __declspec(dllexport) void STANDIN_PLUGIN_REGISTER(
    FlutterDesktopPluginRegistrarRef registrar) {
  using namespace orvat::test;
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(registrar, AnswerOneMessage,
                                                                  nullptr);
}
