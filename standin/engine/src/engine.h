// The engine behind the C interface: the project it runs, its plugin
// registrars, channel handlers and top-level window delegates, the app it
// started and the view it shows. Everything here runs on the window thread;
// the app thread reaches the engine only through the AppLink.
#ifndef ORVAT_STANDIN_ENGINE_ENGINE_H_
#define ORVAT_STANDIN_ENGINE_ENGINE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_link.h"
#include "app_runner.h"
#include "embedding/flutter_desktop_api.h"
#include "handle_registry.h"
#include "view.h"
#include "win_handles.h"

struct FlutterDesktopMessenger {
  FlutterDesktopEngine* engine;
};

// Handed out so plugins that ask for textures get something; nothing is ever
// drawn from it.
struct FlutterDesktopTextureRegistrar {
  FlutterDesktopEngine* engine;
};

struct FlutterDesktopPluginRegistrar : orvat::standin::engine::HeldBackStorage {
  FlutterDesktopPluginRegistrar(FlutterDesktopEngine* owner, std::string name)
      : engine(owner), plugin_name(std::move(name)) {}

  FlutterDesktopEngine* engine;
  std::string plugin_name;
  FlutterDesktopOnPluginRegistrarDestroyed on_destroyed = nullptr;
};

namespace orvat::standin::engine {

// The engine's properties with its own copies of every string, and the paths
// resolved against the executable's folder; also the record of them as they
// arrived.
struct EngineProject {
  std::vector<std::string> as_received;  // RecordOfProperties
  std::wstring assets_path;
  std::wstring icu_data_path;
  std::wstring aot_library_path;
  std::string entrypoint;
  std::vector<std::string> arguments;
  int32_t gpu_preference = 0;
  int32_t ui_thread_policy = 0;
};

EngineProject ProjectFromProperties(const FlutterDesktopEngineProperties& properties);

}  // namespace orvat::standin::engine

struct FlutterDesktopEngine : orvat::standin::engine::HeldBackStorage {
 public:
  explicit FlutterDesktopEngine(orvat::standin::engine::EngineProject project);
  // Shuts down if that has not happened, then runs the registrars'
  // destruction handlers in the order the registrars were made. The engine's
  // handles stay usable inside those handlers and are retired after them.
  ~FlutterDesktopEngine();
  FlutterDesktopEngine(const FlutterDesktopEngine&) = delete;
  FlutterDesktopEngine& operator=(const FlutterDesktopEngine&) = delete;

  // Loads the app, makes the view and starts the app's thread. On false
  // nothing of it is left behind.
  bool Start(int width, int height);
  // Destroys the view, shuts the app down and waits for it (bounded), then
  // gives the host the answers still owed to it.
  void Shutdown();

  FlutterDesktopPluginRegistrar* Registrar(const char* plugin_name);
  FlutterDesktopMessenger* messenger() { return &messenger_; }
  FlutterDesktopTextureRegistrar* texture_registrar() { return &texture_registrar_; }
  FlutterDesktopView* view() { return view_.get(); }
  orvat::standin::engine::AppLink& link() { return *link_; }

  void ReloadSystemFonts();

  void SetMessageHandler(const char* channel, FlutterDesktopMessageCallback callback,
                         void* user_data);
  bool SendResponse(const FlutterDesktopMessageResponseHandle* handle, const uint8_t* data,
                    size_t size);
  bool SendToApp(const char* channel, const uint8_t* data, size_t size,
                 FlutterDesktopBinaryReply reply, void* user_data);

  void AddTopLevelDelegate(FlutterDesktopPluginRegistrar* registrar,
                           FlutterDesktopWindowProcCallback callback, void* user_data);
  void RemoveTopLevelDelegate(FlutterDesktopPluginRegistrar* registrar,
                              FlutterDesktopWindowProcCallback callback);
  bool HandleTopLevelMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT* result);

  // Runs what the app queued for the window thread; the engine window calls
  // it from the message loop.
  void RunWindowTasks();

  // Under the no-destroy-in-callback switch, ends the process as misuse of
  // `call` when one of this engine's calls into the host is still running.
  void CheckNotInsideOwnCallback(const char* call) const;

  // Ends the process as misuse of `call` unless it runs on the engine's UI
  // thread, the thread that created it: the engine's windows, handlers and
  // records belong to that thread and are not locked against any other.
  void RequireUiThread(const char* call) const;

  // A view controller takes the engine over: from then on only the
  // controller's destruction may end it, and no other controller may take it.
  // Ends the process as misuse of `call` when a controller owns it already.
  void PassToController(const char* call);
  // Ends the process as misuse of `call` when a view controller owns the
  // engine: its destruction would leave the controller with a dead engine,
  // to be destroyed a second time with it.
  void RequireNoController(const char* call) const;

 private:
  struct MessageHandler {
    FlutterDesktopMessageCallback callback;
    void* user_data;
  };
  struct HostReply {
    FlutterDesktopBinaryReply callback;
    void* user_data;
  };
  struct TopLevelDelegate {
    FlutterDesktopPluginRegistrar* registrar;
    FlutterDesktopWindowProcCallback callback;
    void* user_data;
  };

  void DeliverAppMessage(const std::shared_ptr<orvat::standin::engine::AppMessage>& message);
  void CompleteHostMessage(const orvat::standin::engine::WindowTask& task);
  void RunAppCode(const std::shared_ptr<orvat::standin::engine::AppCode>& code);

  orvat::standin::engine::EngineProject project_;
  std::shared_ptr<orvat::standin::engine::AppLink> link_;
  FlutterDesktopMessenger messenger_{this};
  FlutterDesktopTextureRegistrar texture_registrar_{this};
  std::vector<std::unique_ptr<FlutterDesktopPluginRegistrar>> registrars_;  // in the order made
  std::map<std::string, MessageHandler> handlers_;
  std::vector<TopLevelDelegate> delegates_;  // in registration order
  int delegate_walks_ = 0;                   // HandleTopLevelMessage calls under way (they nest)
  int callbacks_running_ = 0;                // calls into the host under way (they nest)
  std::map<uint64_t, HostReply> host_replies_;
  uint64_t next_host_message_id_ = 1;

  const DWORD ui_thread_ = GetCurrentThreadId();
  bool owned_by_controller_ = false;

  orvat::standin::engine::UniqueWindow engine_window_;
  std::unique_ptr<FlutterDesktopView> view_;
  std::unique_ptr<orvat::standin::engine::AppRunner> app_;
  bool shut_down_ = false;

  // Expires when the engine is destroyed: host callbacks may destroy it (a
  // handler that closes the window), and the caller must notice.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

struct FlutterDesktopViewController : orvat::standin::engine::HeldBackStorage {
  explicit FlutterDesktopViewController(std::unique_ptr<FlutterDesktopEngine> owned);
  ~FlutterDesktopViewController();
  std::unique_ptr<FlutterDesktopEngine> engine;
};

#endif  // ORVAT_STANDIN_ENGINE_ENGINE_H_
