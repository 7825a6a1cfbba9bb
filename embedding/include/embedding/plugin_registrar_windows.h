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
    std::function<std::optional<LRESULT>(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)>;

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

  // Returns an id for UnregisterTopLevelWindowProcDelegate. Delegates may
  // register and unregister delegates, themselves included, while they run:
  // one registered during a message is first offered the next message; one
  // unregistered is offered nothing more, not even the rest of this message.
  int RegisterTopLevelWindowProcDelegate(WindowProcDelegate delegate);
  void UnregisterTopLevelWindowProcDelegate(int id);

 private:
  struct DelegateEntry {
    int id;
    // Shared, so that a delegate that runs stays alive until it returns.
    std::shared_ptr<WindowProcDelegate> delegate;
    bool unregistered;
  };

  static bool OnTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                   void* user_data, LRESULT* result) noexcept;
  bool OfferToDelegates(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Outside any walk: drops the unregistered entries and tells the engine
  // when none is left.
  void Compact();

  FlutterDesktopPluginRegistrarRef registrar_;
  std::unique_ptr<BinaryMessengerImpl> messenger_;
  std::unique_ptr<FlutterView> view_;
  FlutterDesktopTextureRegistrarRef texture_registrar_;
  // In registration order. While a walk is on, entries are only appended
  // and marked, never moved or erased.
  std::vector<DelegateEntry> window_proc_delegates_;
  // Walks in progress (a delegate may send messages). The engine offers this
  // object messages while the list holds any entry.
  int delegate_walks_ = 0;
  int next_delegate_id_ = 1;
  std::set<std::unique_ptr<Plugin>> plugins_;
  // Expires with this object, which a delegate may end (by closing the window).
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

// The process-wide registrar registry: one PluginRegistrarWindows per engine
// handle, destroyed when the engine destroys that handle.
class PluginRegistrarManager {
 public:
  static PluginRegistrarManager* GetInstance();

  PluginRegistrarWindows* GetRegistrar(FlutterDesktopPluginRegistrarRef registrar);
  size_t size() const { return registrars_.size(); }

 private:
  static void OnRegistrarDestroyed(FlutterDesktopPluginRegistrarRef registrar) noexcept;

  std::map<FlutterDesktopPluginRegistrarRef, std::unique_ptr<PluginRegistrarWindows>> registrars_;
};

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_PLUGIN_REGISTRAR_WINDOWS_H_
