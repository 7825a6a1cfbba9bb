// The in-process window channel plugin: "dragAppWindow" on "bitsdojo/window".
#ifndef ORVAT_FRAME_BITSDOJO_WINDOW_PLUGIN_H_
#define ORVAT_FRAME_BITSDOJO_WINDOW_PLUGIN_H_

#include "embedding/flutter_desktop_api.h"

// Same shape as the plugin libraries' registration functions.
void BitsdojoWindowPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);

#endif  // ORVAT_FRAME_BITSDOJO_WINDOW_PLUGIN_H_
