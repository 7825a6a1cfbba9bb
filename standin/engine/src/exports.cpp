// The C interface of flutter_windows.dll, as the host links it. Each
// function only checks its arguments and hands over to the engine. A handle
// that is null or that the engine has destroyed ends the process
// (handle_registry.h), and so does a call that names an engine's handle from
// a thread other than that engine's UI thread: the embedding documents none
// of these calls as safe from another thread.
#include <memory>

#include "embedding/flutter_desktop_api.h"
#include "engine.h"
#include "strict_switches.h"
#include "win_handles.h"

namespace {

using orvat::standin::engine::HandleKind;
using orvat::standin::engine::RequireLive;

using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR monitor, int dpi_type, UINT* dpi_x,
                                            UINT* dpi_y);
constexpr int kMonitorEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// shcore's GetDpiForMonitor came with Windows 8.1; resolved at run time so the
// DLL still loads where it is missing. The library stays loaded for good.
GetDpiForMonitorFn ResolveGetDpiForMonitor() {
  HMODULE shcore = LoadLibraryW(L"shcore.dll");
  if (shcore == nullptr) return nullptr;
  return orvat::standin::engine::ProcAddress<GetDpiForMonitorFn>(shcore, "GetDpiForMonitor");
}

UINT ScreenDpi() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return USER_DEFAULT_SCREEN_DPI;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

// The engine behind each kind of handle.
FlutterDesktopEngine& EngineBehind(FlutterDesktopEngine& engine) { return engine; }
FlutterDesktopEngine& EngineBehind(const FlutterDesktopViewController& controller) {
  return *controller.engine;
}
FlutterDesktopEngine& EngineBehind(const FlutterDesktopView& view) { return *view.engine; }
FlutterDesktopEngine& EngineBehind(const FlutterDesktopPluginRegistrar& registrar) {
  return *registrar.engine;
}
FlutterDesktopEngine& EngineBehind(const FlutterDesktopMessenger& messenger) {
  return *messenger.engine;
}

// The object behind `handle`, live, of `kind` and called on its engine's UI
// thread; anything else ends the process naming `call`.
template <typename Handle>
Handle& LiveOnUiThread(Handle* handle, HandleKind kind, const char* call) {
  Handle& live = *RequireLive(handle, kind, call);
  EngineBehind(live).RequireUiThread(call);
  return live;
}

// A name the call needs (a plugin's, a channel's): the embedding copies it,
// so null is not "none" but a fault.
const char* RequireName(const char* name, const char* what, const char* call) {
  if (name == nullptr) orvat::standin::engine::FailMisuse(call, what);
  return name;
}

}  // namespace

extern "C" {

// The engine writes through the C runtime this process already uses (it is
// linked, not a separate runtime with its own streams), so a console attached
// after start-up reaches it without any work here.
FLUTTER_DESKTOP_EXPORT void FlutterDesktopResyncOutputStreams(void) {}

// A question about the system, not about an engine: any thread may ask.
FLUTTER_DESKTOP_EXPORT UINT FlutterDesktopGetDpiForMonitor(HMONITOR monitor) {
  static const GetDpiForMonitorFn get_dpi_for_monitor = ResolveGetDpiForMonitor();
  if (get_dpi_for_monitor != nullptr && monitor != nullptr) {
    UINT dpi_x = 0;
    UINT dpi_y = 0;
    if (SUCCEEDED(get_dpi_for_monitor(monitor, kMonitorEffectiveDpi, &dpi_x, &dpi_y)) &&
        dpi_x > 0) {
      return dpi_x;
    }
  }
  return ScreenDpi();
}

// The calling thread becomes the engine's UI thread.
FLUTTER_DESKTOP_EXPORT FlutterDesktopEngineRef
FlutterDesktopEngineCreate(const FlutterDesktopEngineProperties* properties) {
  // Checked before anything else, so a misspelt switch fails every run.
  orvat::standin::engine::RequireKnownStrictSwitches();
  if (properties == nullptr) orvat::standin::engine::FailMisuse(__func__, "no properties");
  return new FlutterDesktopEngine(orvat::standin::engine::ProjectFromProperties(*properties));
}

FLUTTER_DESKTOP_EXPORT bool FlutterDesktopEngineDestroy(FlutterDesktopEngineRef engine) {
  FlutterDesktopEngine& live = LiveOnUiThread(engine, HandleKind::kEngine, __func__);
  live.RequireNoController(__func__);
  live.CheckNotInsideOwnCallback(__func__);
  delete &live;
  return true;
}

FLUTTER_DESKTOP_EXPORT void FlutterDesktopEngineReloadSystemFonts(FlutterDesktopEngineRef engine) {
  LiveOnUiThread(engine, HandleKind::kEngine, __func__).ReloadSystemFonts();
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopPluginRegistrarRef
FlutterDesktopEngineGetPluginRegistrar(FlutterDesktopEngineRef engine, const char* plugin_name) {
  FlutterDesktopEngine& live = LiveOnUiThread(engine, HandleKind::kEngine, __func__);
  return live.Registrar(RequireName(plugin_name, "no plugin name", __func__));
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopMessengerRef
FlutterDesktopEngineGetMessenger(FlutterDesktopEngineRef engine) {
  return LiveOnUiThread(engine, HandleKind::kEngine, __func__).messenger();
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopViewControllerRef
FlutterDesktopViewControllerCreate(int width, int height, FlutterDesktopEngineRef engine) {
  FlutterDesktopEngine& live = LiveOnUiThread(engine, HandleKind::kEngine, __func__);
  live.PassToController(__func__);
  // Ownership of the engine passes here, whatever the outcome.
  std::unique_ptr<FlutterDesktopEngine> owned(&live);
  if (!owned->Start(width, height)) return nullptr;
  return new FlutterDesktopViewController(std::move(owned));
}

FLUTTER_DESKTOP_EXPORT void FlutterDesktopViewControllerDestroy(
    FlutterDesktopViewControllerRef controller) {
  FlutterDesktopViewController& live =
      LiveOnUiThread(controller, HandleKind::kController, __func__);
  live.engine->CheckNotInsideOwnCallback(__func__);
  delete &live;
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopEngineRef
FlutterDesktopViewControllerGetEngine(FlutterDesktopViewControllerRef controller) {
  return LiveOnUiThread(controller, HandleKind::kController, __func__).engine.get();
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopViewRef
FlutterDesktopViewControllerGetView(FlutterDesktopViewControllerRef controller) {
  return LiveOnUiThread(controller, HandleKind::kController, __func__).engine->view();
}

FLUTTER_DESKTOP_EXPORT bool FlutterDesktopViewControllerHandleTopLevelWindowProc(
    FlutterDesktopViewControllerRef controller, HWND hwnd, UINT message, WPARAM wParam,
    LPARAM lParam, LRESULT* result) {
  return LiveOnUiThread(controller, HandleKind::kController, __func__)
      .engine->HandleTopLevelMessage(hwnd, message, wParam, lParam, result);
}

FLUTTER_DESKTOP_EXPORT HWND FlutterDesktopViewGetHWND(FlutterDesktopViewRef view) {
  return LiveOnUiThread(view, HandleKind::kView, __func__).hwnd;
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopMessengerRef
FlutterDesktopPluginRegistrarGetMessenger(FlutterDesktopPluginRegistrarRef registrar) {
  return LiveOnUiThread(registrar, HandleKind::kRegistrar, __func__).engine->messenger();
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopTextureRegistrarRef
FlutterDesktopRegistrarGetTextureRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  return LiveOnUiThread(registrar, HandleKind::kRegistrar, __func__).engine->texture_registrar();
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopViewRef
FlutterDesktopPluginRegistrarGetView(FlutterDesktopPluginRegistrarRef registrar) {
  return LiveOnUiThread(registrar, HandleKind::kRegistrar, __func__).engine->view();
}

FLUTTER_DESKTOP_EXPORT void FlutterDesktopPluginRegistrarSetDestructionHandler(
    FlutterDesktopPluginRegistrarRef registrar, FlutterDesktopOnPluginRegistrarDestroyed callback) {
  LiveOnUiThread(registrar, HandleKind::kRegistrar, __func__).on_destroyed = callback;
}

FLUTTER_DESKTOP_EXPORT void FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
    FlutterDesktopPluginRegistrarRef registrar, FlutterDesktopWindowProcCallback delegate,
    void* user_data) {
  FlutterDesktopPluginRegistrar& live = LiveOnUiThread(registrar, HandleKind::kRegistrar, __func__);
  live.engine->AddTopLevelDelegate(&live, delegate, user_data);
}

FLUTTER_DESKTOP_EXPORT void FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
    FlutterDesktopPluginRegistrarRef registrar, FlutterDesktopWindowProcCallback delegate) {
  FlutterDesktopPluginRegistrar& live = LiveOnUiThread(registrar, HandleKind::kRegistrar, __func__);
  live.engine->RemoveTopLevelDelegate(&live, delegate);
}

// A null callback is documented: it removes the channel's handler.
FLUTTER_DESKTOP_EXPORT void FlutterDesktopMessengerSetCallback(
    FlutterDesktopMessengerRef messenger, const char* channel,
    FlutterDesktopMessageCallback callback, void* user_data) {
  EngineBehind(LiveOnUiThread(messenger, HandleKind::kMessenger, __func__))
      .SetMessageHandler(RequireName(channel, "no channel", __func__), callback, user_data);
}

FLUTTER_DESKTOP_EXPORT bool FlutterDesktopMessengerSendResponse(
    FlutterDesktopMessengerRef messenger, const FlutterDesktopMessageResponseHandle* handle,
    const uint8_t* data, size_t data_length) {
  FlutterDesktopEngine& engine =
      EngineBehind(LiveOnUiThread(messenger, HandleKind::kMessenger, __func__));
  if (handle == nullptr) orvat::standin::engine::FailMisuse(__func__, "null response handle");
  return engine.SendResponse(handle, data, data_length);
}

// A null reply is documented: nobody hears the answer.
FLUTTER_DESKTOP_EXPORT bool FlutterDesktopMessengerSendWithReply(
    FlutterDesktopMessengerRef messenger, const char* channel, const uint8_t* message,
    size_t message_size, FlutterDesktopBinaryReply reply, void* user_data) {
  return EngineBehind(LiveOnUiThread(messenger, HandleKind::kMessenger, __func__))
      .SendToApp(RequireName(channel, "no channel", __func__), message, message_size, reply,
                 user_data);
}

}  // extern "C"
