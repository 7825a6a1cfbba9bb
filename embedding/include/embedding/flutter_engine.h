// An engine made from the host's project record.
#ifndef ORVAT_EMBEDDING_FLUTTER_ENGINE_H_
#define ORVAT_EMBEDDING_FLUTTER_ENGINE_H_

#include <memory>
#include <string>

#include "embedding/binary_messenger.h"
#include "embedding/flutter_desktop_api.h"
#include "embedding/plugin_registry.h"
#include "embedding/project_paths.h"

namespace flutter {

class FlutterEngine : public PluginRegistry {
 public:
  explicit FlutterEngine(const ProjectPaths& project);
  ~FlutterEngine() override;
  FlutterEngine(const FlutterEngine&) = delete;
  FlutterEngine& operator=(const FlutterEngine&) = delete;

  // Null (with a line on standard error) when there is no engine.
  FlutterDesktopPluginRegistrarRef GetRegistrarForPlugin(const std::string& plugin_name) override;
  // Does nothing when there is no engine.
  void ReloadSystemFonts();
  BinaryMessenger* messenger() { return messenger_.get(); }

  // Hands the engine to a view controller, which destroys it from then on.
  FlutterDesktopEngineRef RelinquishEngine();
  // The view controller that took the engine has destroyed it (or refused
  // it, which destroys it too): from now on this object holds no engine, and
  // nothing it still owes reaches the engine.
  void OnEngineDestroyed();

 private:
  FlutterDesktopEngineRef engine_ = nullptr;
  bool owns_engine_ = true;
  std::unique_ptr<BinaryMessengerImpl> messenger_;
};

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_FLUTTER_ENGINE_H_
