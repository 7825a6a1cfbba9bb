#ifndef ORVAT_EMBEDDING_PLUGIN_H_
#define ORVAT_EMBEDDING_PLUGIN_H_

namespace flutter {

// What a registrar owns for a plugin: destroying it ends the plugin.
class Plugin {
 public:
  virtual ~Plugin() = default;
};

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_PLUGIN_H_
