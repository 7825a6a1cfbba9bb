/*
 * Turns the project record into an engine and keeps its handle for plugin registrars and font
 * reloads. Holding the handle and owning the engine are separate: after RelinquishEngine the
 * handle still works here, but the destructor no longer destroys the engine. Whoever took it must
 * have OnEngineDestroyed called once the engine has ended, or this object would go on using a dead
 * handle.
 */
#include "embedding/flutter_engine.h"

#include <iostream>
#include <vector>

namespace flutter {

FlutterEngine::FlutterEngine(const ProjectPaths& project) {
  // Borrows the characters of project's strings, which stay alive through the create call below.
  std::vector<const char*> arguments;
  arguments.reserve(project.entry_arguments.size());
  for (const std::string& argument : project.entry_arguments) {
    arguments.push_back(argument.c_str());
  }
  FlutterDesktopEngineProperties properties = {};
  properties.assets_path = project.asset_dir.c_str();
  properties.icu_data_path = project.icu_data_file.c_str();
  properties.aot_library_path = project.aot_library_file.c_str();
  properties.dart_entrypoint = project.entry_function_name.c_str();
  properties.dart_entrypoint_argc = static_cast<int>(arguments.size());
  // An empty vector's data() need not be null, so zero arguments are passed explicitly as count 0
  // and null.
  properties.dart_entrypoint_argv = arguments.empty() ? nullptr : arguments.data();
  properties.gpu_preference = project.engine_options.gpu_preference;
  properties.ui_thread_policy = project.engine_options.ui_thread_policy;

  engine_ = FlutterDesktopEngineCreate(&properties);
  messenger_ = std::make_unique<BinaryMessengerImpl>(FlutterDesktopEngineGetMessenger(engine_));
}

FlutterEngine::~FlutterEngine() {
  if (engine_ != nullptr && owns_engine_) {
    FlutterDesktopEngineDestroy(engine_);
  }
}

FlutterDesktopPluginRegistrarRef FlutterEngine::GetRegistrarForPlugin(
    const std::string& plugin_name) {
  if (engine_ == nullptr) {
    // The embedding's users know this line word for word, Run and all, though
    // here the engine starts with its view controller and nothing is called Run.
    std::cerr << "Cannot get plugin registrar on an engine that isn't running; call Run first."
              << std::endl;
    return nullptr;
  }
  return FlutterDesktopEngineGetPluginRegistrar(engine_, plugin_name.c_str());
}

void FlutterEngine::ReloadSystemFonts() {
  if (engine_ != nullptr) {
    FlutterDesktopEngineReloadSystemFonts(engine_);
  }
}

FlutterDesktopEngineRef FlutterEngine::RelinquishEngine() {
  owns_engine_ = false;
  return engine_;
}

void FlutterEngine::OnEngineDestroyed() {
  engine_ = nullptr;
  // The messenger object itself stays, so pointers from messenger() remain valid and later sends
  // are dropped.
  messenger_->Disconnect();
}

}  // namespace flutter
