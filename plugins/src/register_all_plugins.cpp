#include "plugins/register_all_plugins.h"

#include <string>

#include "plugins/plugin_table.h"

namespace orvat {

void RegisterAllPlugins(flutter::PluginRegistry* registry) {
  for (size_t row = 0; row < kPluginCount; ++row) {
    const PluginRegistration& plugin = kPluginTable[row];
    // The handle goes on as the engine returned it, null included.
    plugin.register_with_registrar(registry->GetRegistrarForPlugin(std::string(plugin.name)));
  }
}

}  // namespace orvat
