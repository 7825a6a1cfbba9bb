#include "embedding/plugin_registrar_windows.h"

#include <algorithm>
#include <utility>

namespace flutter {

PluginRegistrarWindows::PluginRegistrarWindows(FlutterDesktopPluginRegistrarRef registrar)
    : registrar_(registrar),
      messenger_(std::make_unique<BinaryMessengerImpl>(
          FlutterDesktopPluginRegistrarGetMessenger(registrar))),
      view_(std::make_unique<FlutterView>(FlutterDesktopPluginRegistrarGetView(registrar))),
      texture_registrar_(FlutterDesktopRegistrarGetTextureRegistrar(registrar)) {}

PluginRegistrarWindows::~PluginRegistrarWindows() {
  // Plugins may still use the messenger while they are destroyed.
  plugins_.clear();
  if (!window_proc_delegates_.empty()) {
    FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(registrar_,
                                                                     OnTopLevelWindowProc);
  }
  messenger_.reset();
}

void PluginRegistrarWindows::AddPlugin(std::unique_ptr<Plugin> plugin) {
  plugins_.insert(std::move(plugin));
}

int PluginRegistrarWindows::RegisterTopLevelWindowProcDelegate(WindowProcDelegate delegate) {
  if (window_proc_delegates_.empty()) {
    FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(registrar_,
                                                                   OnTopLevelWindowProc, this);
  }
  const int id = next_delegate_id_++;
  window_proc_delegates_.emplace_back(id, std::move(delegate));
  return id;
}

void PluginRegistrarWindows::UnregisterTopLevelWindowProcDelegate(int id) {
  auto found = std::find_if(window_proc_delegates_.begin(), window_proc_delegates_.end(),
                            [id](const auto& entry) { return entry.first == id; });
  if (found == window_proc_delegates_.end()) {
    return;
  }
  window_proc_delegates_.erase(found);
  if (window_proc_delegates_.empty()) {
    FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(registrar_,
                                                                     OnTopLevelWindowProc);
  }
}

bool PluginRegistrarWindows::OnTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                                  LPARAM lparam, void* user_data,
                                                  LRESULT* result) {
  auto* self = static_cast<PluginRegistrarWindows*>(user_data);
  for (const auto& entry : self->window_proc_delegates_) {
    if (std::optional<LRESULT> handled = entry.second(hwnd, message, wparam, lparam)) {
      *result = *handled;
      return true;
    }
  }
  return false;
}

PluginRegistrarManager* PluginRegistrarManager::GetInstance() {
  static PluginRegistrarManager instance;
  return &instance;
}

PluginRegistrarWindows* PluginRegistrarManager::GetRegistrar(
    FlutterDesktopPluginRegistrarRef registrar) {
  // Every request (re)installs the handler, so the engine always reaches us.
  FlutterDesktopPluginRegistrarSetDestructionHandler(registrar, OnRegistrarDestroyed);
  std::unique_ptr<PluginRegistrarWindows>& entry = registrars_[registrar];
  if (!entry) {
    entry = std::make_unique<PluginRegistrarWindows>(registrar);
  }
  return entry.get();
}

void PluginRegistrarManager::OnRegistrarDestroyed(FlutterDesktopPluginRegistrarRef registrar) {
  auto& registrars = GetInstance()->registrars_;
  auto found = registrars.find(registrar);
  if (found == registrars.end()) {
    return;
  }
  // Out of the map first, so nothing finds a registrar that is going away.
  std::unique_ptr<PluginRegistrarWindows> doomed = std::move(found->second);
  registrars.erase(found);
}

}  // namespace flutter
