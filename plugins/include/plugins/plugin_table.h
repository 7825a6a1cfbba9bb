// The plugins the host registers, as data: each plugin's name as the engine
// knows it and the function that registers it with that name's registrar.
#ifndef ORVAT_PLUGINS_PLUGIN_TABLE_H_
#define ORVAT_PLUGINS_PLUGIN_TABLE_H_

#include <cstddef>

#include "embedding/flutter_desktop_api.h"

namespace orvat {

struct PluginRegistration {
  const char* name;
  void (*register_with_registrar)(FlutterDesktopPluginRegistrarRef registrar);
};

// In registration order.
extern const PluginRegistration kPluginTable[];
extern const size_t kPluginCount;

}  // namespace orvat

#endif  // ORVAT_PLUGINS_PLUGIN_TABLE_H_
