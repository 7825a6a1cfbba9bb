// Per-plugin access to the engine: the messenger, the view, top-level
// window messages, and ownership of the plugins registered through it.
#ifndef ORVAT_EMBEDDING_PLUGIN_REGISTRAR_WINDOWS_H_
#define ORVAT_EMBEDDING_PLUGIN_REGISTRAR_WINDOWS_H_

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "embedding/binary_messenger.h"
#include "embedding/flutter_desktop_api.h"
#include "embedding/flutter_view.h"
#include "embedding/plugin.h"

namespace flutter {

using WindowProcDelegate =
    std::function<std::optional<LRESULT>(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)>;

class PluginRegistrarWindows {
 public:
  explicit PluginRegistrarWindows(FlutterDesktopPluginRegistrarRef registrar);
  // Plugins go first, then the messenger and with it the handlers they installed.
  ~PluginRegistrarWindows();
  PluginRegistrarWindows(const PluginRegistrarWindows&) = delete;
  PluginRegistrarWindows& operator=(const PluginRegistrarWindows&) = delete;

  BinaryMessenger* messenger() { return messenger_.get(); }
  FlutterView* GetView() { return view_.get(); }
  FlutterDesktopTextureRegistrarRef texture_registrar() { return texture_registrar_; }
  void AddPlugin(std::unique_ptr<Plugin> plugin);

  // Returns an id for UnregisterTopLevelWindowProcDelegate.
  int RegisterTopLevelWindowProcDelegate(WindowProcDelegate delegate);
  void UnregisterTopLevelWindowProcDelegate(int id);

 private:
  static bool OnTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                   void* user_data, LRESULT* result);

  FlutterDesktopPluginRegistrarRef registrar_;
  std::unique_ptr<BinaryMessengerImpl> messenger_;
  std::unique_ptr<FlutterView> view_;
  FlutterDesktopTextureRegistrarRef texture_registrar_;
  std::vector<std::pair<int, WindowProcDelegate>> window_proc_delegates_;
  int next_delegate_id_ = 1;
  std::set<std::unique_ptr<Plugin>> plugins_;
};

// The process-wide registrar registry: one PluginRegistrarWindows per engine
// handle, destroyed when the engine destroys that handle.
class PluginRegistrarManager {
 public:
  static PluginRegistrarManager* GetInstance();

  PluginRegistrarWindows* GetRegistrar(FlutterDesktopPluginRegistrarRef registrar);
  size_t size() const { return registrars_.size(); }

 private:
  static void OnRegistrarDestroyed(FlutterDesktopPluginRegistrarRef registrar);

  std::map<FlutterDesktopPluginRegistrarRef, std::unique_ptr<PluginRegistrarWindows>> registrars_;
};

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_PLUGIN_REGISTRAR_WINDOWS_H_
