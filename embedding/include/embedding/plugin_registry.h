#ifndef ORVAT_EMBEDDING_PLUGIN_REGISTRY_H_
#define ORVAT_EMBEDDING_PLUGIN_REGISTRY_H_

#include <string>

#include "embedding/flutter_desktop_api.h"

namespace flutter {

// Hands out the engine's registrar handle for a plugin name.
class PluginRegistry {
 public:
  virtual ~PluginRegistry() = default;
  virtual FlutterDesktopPluginRegistrarRef GetRegistrarForPlugin(
      const std::string& plugin_name) = 0;
};

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_PLUGIN_REGISTRY_H_
