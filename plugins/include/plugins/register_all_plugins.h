// Registers every native plugin with the engine, in a fixed order.
#ifndef ORVAT_PLUGINS_REGISTER_ALL_PLUGINS_H_
#define ORVAT_PLUGINS_REGISTER_ALL_PLUGINS_H_

#include "embedding/plugin_registry.h"

namespace orvat {

void RegisterAllPlugins(flutter::PluginRegistry* registry);

}  // namespace orvat

#endif  // ORVAT_PLUGINS_REGISTER_ALL_PLUGINS_H_
