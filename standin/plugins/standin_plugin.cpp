// One stand-in plugin library. The same source is built fourteen times, once
// per plugin the host imports, with the plugin's name and registration
// function given by the build (STANDIN_PLUGIN_NAME, STANDIN_PLUGIN_REGISTER).
//
// Registering opens the channel "standin/<plugin name>". A message on it is
// answered with the plugin's name, the number of registrations so far and the
// registrar handle it was registered with (lowercase hex), separated by
// spaces, so the app can see that the plugin was registered, how often, and
// with which registrar; the engine's records tell which handle it returned
// for which name, and in what order.
//
// The count is also exported (StandinPluginRegistrationCount), for tests in
// the host's own process that must see it even where no engine is left to ask.
#include <cstdint>
#include <cstdio>
#include <string>

#include "embedding/flutter_desktop_api.h"

#ifndef STANDIN_PLUGIN_NAME
#error "STANDIN_PLUGIN_NAME must name the plugin"
#endif
#ifndef STANDIN_PLUGIN_REGISTER
#error "STANDIN_PLUGIN_REGISTER must name the registration function"
#endif

namespace {

int g_registrations = 0;
FlutterDesktopPluginRegistrarRef g_registrar = nullptr;

void AnswerWithName(FlutterDesktopMessengerRef messenger, const FlutterDesktopMessage* message,
                    void*) {
  char handle[32];
  std::snprintf(handle, sizeof(handle), "%llx",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(g_registrar)));
  const std::string answer =
      std::string(STANDIN_PLUGIN_NAME) + " " + std::to_string(g_registrations) + " " + handle;
  FlutterDesktopMessengerSendResponse(messenger, message->response_handle,
                                      reinterpret_cast<const uint8_t*>(answer.data()),
                                      answer.size());
}

}  // namespace

extern "C" __declspec(dllexport) void STANDIN_PLUGIN_REGISTER(
    FlutterDesktopPluginRegistrarRef registrar) {
  ++g_registrations;
  g_registrar = registrar;
  const std::string channel = std::string("standin/") + STANDIN_PLUGIN_NAME;
  FlutterDesktopMessengerSetCallback(FlutterDesktopPluginRegistrarGetMessenger(registrar),
                                     channel.c_str(), AnswerWithName, nullptr);
}

// Registrations since the library was loaded; read with GetProcAddress.
extern "C" __declspec(dllexport) int32_t StandinPluginRegistrationCount() {
  return g_registrations;
}
