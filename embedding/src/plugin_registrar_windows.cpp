/*
 * Keeps one C++ registrar per engine registrar handle, which owns that handle's plugins and shares
 * its window messages among delegates. The engine knows a single static procedure per registrar,
 * which leads back to the object through its user data and offers the message to the delegates in
 * order of registration. Removal only marks an entry; the list is compacted when no walk is
 * running. The manager creates registrars on request and destroys them when the engine reports the
 * handle's end.
 */
#include "embedding/plugin_registrar_windows.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "thrown_text.h"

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
  // Plugins that unregistered their delegates while being destroyed may have emptied the list, and
  // Compact has then removed the engine's callback already.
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
  // Only the first entry installs the engine callback; a second delegate shares it. Entries merely
  // marked during a walk still count, so the callback is not installed twice.
  if (window_proc_delegates_.empty()) {
    FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(registrar_,
                                                                    OnTopLevelWindowProc, this);
  }
  // Ids count upward and are not reused after a removal, so an old id does not hit a newer
  // delegate.
  const int id = next_delegate_id_++;
  // Appending may move the entries, but a running delegate is held by its
  // own reference, and walks go by index.
  window_proc_delegates_.push_back(
      DelegateEntry{id, std::make_shared<WindowProcDelegate>(std::move(delegate)), false});
  return id;
}

void PluginRegistrarWindows::UnregisterTopLevelWindowProcDelegate(int id) {
  for (DelegateEntry& entry : window_proc_delegates_) {
    if (entry.id == id) {
      // Erasing here would shift the indexes of a walk in progress. An unknown id marks nothing.
      entry.unregistered = true;
    }
  }
  Compact();
}

void PluginRegistrarWindows::Compact() {
  // Walks nest when a delegate causes another window message: the inner walk brings the count from
  // 2 to 1 and leaves the list alone, the outer one brings it to 0 and compacts.
  if (delegate_walks_ > 0) {
    return;
  }
  // With no entries the engine callback is not installed, so the removal below must not be
  // reached.
  if (window_proc_delegates_.empty()) {
    return;
  }
  window_proc_delegates_.erase(
      std::remove_if(window_proc_delegates_.begin(), window_proc_delegates_.end(),
                     [](const DelegateEntry& entry) { return entry.unregistered; }),
      window_proc_delegates_.end());
  if (window_proc_delegates_.empty()) {
    FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(registrar_,
                                                                      OnTopLevelWindowProc);
  }
}

bool PluginRegistrarWindows::OfferToDelegates(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result) {
  // Expires with the registrar, which lets the walk notice its destruction without reading a
  // member.
  const std::weak_ptr<char> alive = alive_;
  // Delegates registered from here on wait for the next message.
  const size_t offered = window_proc_delegates_.size();
  ++delegate_walks_;
  bool handled = false;
  for (size_t i = 0; i < offered && !handled; ++i) {
    // Read anew at each step, so a delegate unregistered by an earlier one is skipped for this
    // same message.
    if (window_proc_delegates_[i].unregistered) {
      continue;
    }
    const std::shared_ptr<WindowProcDelegate> delegate = window_proc_delegates_[i].delegate;
    std::optional<LRESULT> answer;
    try {
      answer = (*delegate)(hwnd, message, wParam, lParam);
    } catch (...) {
      // A throw leaves the answer empty, so the message goes on to the next delegate as if this
      // one had declined it.
      std::cerr << "A top-level window procedure delegate threw " << ThrownText()
                << " at message 0x" << std::hex << message << std::dec << "; passed on."
                << std::endl;
    }
    // The first answer ends the walk; without one, *result is left unwritten.
    if (answer) {
      *result = *answer;
      handled = true;
    }
    if (alive.expired()) {
      return handled;  // the delegate ended this registrar; touch nothing of it
    }
  }
  --delegate_walks_;
  Compact();
  return handled;
}

bool PluginRegistrarWindows::OnTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                                  LPARAM lParam, void* user_data,
                                                  LRESULT* result) noexcept {
  return static_cast<PluginRegistrarWindows*>(user_data)->OfferToDelegates(hwnd, message, wParam,
                                                                           lParam, result);
}

PluginRegistrarManager* PluginRegistrarManager::GetInstance() {
  static PluginRegistrarManager instance;
  return &instance;
}

PluginRegistrarWindows* PluginRegistrarManager::GetRegistrar(
    FlutterDesktopPluginRegistrarRef registrar) {
  // Every request (re)installs the handler, so the engine always reaches us.
  FlutterDesktopPluginRegistrarSetDestructionHandler(registrar, OnRegistrarDestroyed);
  // A new handle gets a null entry first. If construction throws, the null stays and the next
  // request tries again.
  std::unique_ptr<PluginRegistrarWindows>& entry = registrars_[registrar];
  if (!entry) {
    entry = std::make_unique<PluginRegistrarWindows>(registrar);
  }
  return entry.get();
}

void PluginRegistrarManager::OnRegistrarDestroyed(
    FlutterDesktopPluginRegistrarRef registrar) noexcept {
  auto& registrars = GetInstance()->registrars_;
  auto found = registrars.find(registrar);
  if (found == registrars.end()) {
    return;
  }
  // Out of the map first, so nothing finds a registrar that is going away.
  std::unique_ptr<PluginRegistrarWindows> doomed = std::move(found->second);
  registrars.erase(found);
  try {
    doomed.reset();
  } catch (...) {
    std::cerr << "Destroying a plugin registrar and its plugins threw " << ThrownText() << "."
              << std::endl;
  }
}

}  // namespace flutter
