// The in-process window channel plugin: "dragAppWindow" on "bitsdojo/window".
#ifndef ORVAT_PLUGINS_WINDOW_CHANNEL_PLUGIN_H_
#define ORVAT_PLUGINS_WINDOW_CHANNEL_PLUGIN_H_

#include "embedding/flutter_desktop_api.h"

namespace orvat {

// Same shape as the plugin libraries' registration functions.
void BitsdojoWindowPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar);

}  // namespace orvat

#endif  // ORVAT_PLUGINS_WINDOW_CHANNEL_PLUGIN_H_
