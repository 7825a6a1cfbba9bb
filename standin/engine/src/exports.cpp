// The C interface of flutter_windows.dll, as the host links it. Each
// function only checks its handles and hands over to the engine; a handle
// the engine has destroyed ends the process (handle_registry.h).
#include <memory>

#include "embedding/flutter_desktop_api.h"
#include "engine.h"
#include "win_handles.h"

namespace {

using orvat::standin::HandleKind;
using orvat::standin::RequireLive;

using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR monitor, int dpi_type, UINT* dpi_x,
                                            UINT* dpi_y);
constexpr int kMonitorEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// shcore's GetDpiForMonitor came with Windows 8.1; resolved at run time so the
// DLL still loads where it is missing. The library stays loaded for good.
GetDpiForMonitorFn ResolveGetDpiForMonitor() {
  HMODULE shcore = LoadLibraryW(L"shcore.dll");
  if (shcore == nullptr) return nullptr;
  return orvat::standin::ProcAddress<GetDpiForMonitorFn>(shcore, "GetDpiForMonitor");
}

UINT ScreenDpi() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return USER_DEFAULT_SCREEN_DPI;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

extern "C" {

// The engine writes through the C runtime this process already uses (it is
// linked, not a separate runtime with its own streams), so a console attached
// after start-up reaches it without any work here.
FLUTTER_DESKTOP_EXPORT void FlutterDesktopResyncOutputStreams(void) {}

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

FLUTTER_DESKTOP_EXPORT FlutterDesktopEngineRef
FlutterDesktopEngineCreate(const FlutterDesktopEngineProperties* properties) {
  if (properties == nullptr) return nullptr;
  return new FlutterDesktopEngine(orvat::standin::ProjectFromProperties(*properties));
}

FLUTTER_DESKTOP_EXPORT bool FlutterDesktopEngineDestroy(FlutterDesktopEngineRef engine) {
  if (RequireLive(engine, HandleKind::kEngine, __func__) == nullptr) return false;
  engine->CheckNotInsideOwnCallback(__func__);
  delete engine;
  return true;
}

FLUTTER_DESKTOP_EXPORT void FlutterDesktopEngineReloadSystemFonts(FlutterDesktopEngineRef engine) {
  if (RequireLive(engine, HandleKind::kEngine, __func__) != nullptr) engine->ReloadSystemFonts();
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopPluginRegistrarRef
FlutterDesktopEngineGetPluginRegistrar(FlutterDesktopEngineRef engine, const char* plugin_name) {
  return RequireLive(engine, HandleKind::kEngine, __func__) != nullptr
             ? engine->Registrar(plugin_name)
             : nullptr;
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopMessengerRef
FlutterDesktopEngineGetMessenger(FlutterDesktopEngineRef engine) {
  return RequireLive(engine, HandleKind::kEngine, __func__) != nullptr ? engine->messenger()
                                                                       : nullptr;
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopViewControllerRef
FlutterDesktopViewControllerCreate(int width, int height, FlutterDesktopEngineRef engine) {
  // Ownership of the engine passes here, whatever the outcome.
  std::unique_ptr<FlutterDesktopEngine> owned(RequireLive(engine, HandleKind::kEngine, __func__));
  if (!owned || !owned->Start(width, height)) return nullptr;
  return new FlutterDesktopViewController(std::move(owned));
}

FLUTTER_DESKTOP_EXPORT void FlutterDesktopViewControllerDestroy(
    FlutterDesktopViewControllerRef controller) {
  FlutterDesktopViewController* live = RequireLive(controller, HandleKind::kController, __func__);
  if (live != nullptr) live->engine->CheckNotInsideOwnCallback(__func__);
  delete live;
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopEngineRef
FlutterDesktopViewControllerGetEngine(FlutterDesktopViewControllerRef controller) {
  return RequireLive(controller, HandleKind::kController, __func__) != nullptr
             ? controller->engine.get()
             : nullptr;
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopViewRef
FlutterDesktopViewControllerGetView(FlutterDesktopViewControllerRef controller) {
  return RequireLive(controller, HandleKind::kController, __func__) != nullptr
             ? controller->engine->view()
             : nullptr;
}

FLUTTER_DESKTOP_EXPORT bool FlutterDesktopViewControllerHandleTopLevelWindowProc(
    FlutterDesktopViewControllerRef controller, HWND hwnd, UINT message, WPARAM wparam,
    LPARAM lparam, LRESULT* result) {
  if (RequireLive(controller, HandleKind::kController, __func__) == nullptr) return false;
  return controller->engine->HandleTopLevelMessage(hwnd, message, wparam, lparam, result);
}

FLUTTER_DESKTOP_EXPORT HWND FlutterDesktopViewGetHWND(FlutterDesktopViewRef view) {
  return RequireLive(view, HandleKind::kView, __func__) != nullptr ? view->hwnd : nullptr;
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopMessengerRef
FlutterDesktopPluginRegistrarGetMessenger(FlutterDesktopPluginRegistrarRef registrar) {
  return RequireLive(registrar, HandleKind::kRegistrar, __func__) != nullptr
             ? registrar->engine->messenger()
             : nullptr;
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopTextureRegistrarRef
FlutterDesktopRegistrarGetTextureRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  return RequireLive(registrar, HandleKind::kRegistrar, __func__) != nullptr
             ? registrar->engine->texture_registrar()
             : nullptr;
}

FLUTTER_DESKTOP_EXPORT FlutterDesktopViewRef
FlutterDesktopPluginRegistrarGetView(FlutterDesktopPluginRegistrarRef registrar) {
  return RequireLive(registrar, HandleKind::kRegistrar, __func__) != nullptr
             ? registrar->engine->view()
             : nullptr;
}

FLUTTER_DESKTOP_EXPORT void FlutterDesktopPluginRegistrarSetDestructionHandler(
    FlutterDesktopPluginRegistrarRef registrar, FlutterDesktopOnPluginRegistrarDestroyed callback) {
  if (RequireLive(registrar, HandleKind::kRegistrar, __func__) != nullptr)
    registrar->on_destroyed = callback;
}

FLUTTER_DESKTOP_EXPORT void FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
    FlutterDesktopPluginRegistrarRef registrar, FlutterDesktopWindowProcCallback delegate,
    void* user_data) {
  if (RequireLive(registrar, HandleKind::kRegistrar, __func__) != nullptr)
    registrar->engine->AddTopLevelDelegate(registrar, delegate, user_data);
}

FLUTTER_DESKTOP_EXPORT void FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
    FlutterDesktopPluginRegistrarRef registrar, FlutterDesktopWindowProcCallback delegate) {
  if (RequireLive(registrar, HandleKind::kRegistrar, __func__) != nullptr)
    registrar->engine->RemoveTopLevelDelegate(registrar, delegate);
}

FLUTTER_DESKTOP_EXPORT void FlutterDesktopMessengerSetCallback(
    FlutterDesktopMessengerRef messenger, const char* channel,
    FlutterDesktopMessageCallback callback, void* user_data) {
  if (RequireLive(messenger, HandleKind::kMessenger, __func__) != nullptr)
    messenger->engine->SetMessageHandler(channel, callback, user_data);
}

FLUTTER_DESKTOP_EXPORT bool FlutterDesktopMessengerSendResponse(
    FlutterDesktopMessengerRef messenger, const FlutterDesktopMessageResponseHandle* handle,
    const uint8_t* data, size_t data_length) {
  return RequireLive(messenger, HandleKind::kMessenger, __func__) != nullptr &&
         messenger->engine->SendResponse(handle, data, data_length);
}

FLUTTER_DESKTOP_EXPORT bool FlutterDesktopMessengerSendWithReply(
    FlutterDesktopMessengerRef messenger, const char* channel, const uint8_t* message,
    size_t message_size, FlutterDesktopBinaryReply reply, void* user_data) {
  return RequireLive(messenger, HandleKind::kMessenger, __func__) != nullptr &&
         messenger->engine->SendToApp(channel, message, message_size, reply, user_data);
}

}  // extern "C"
