// The C interface of the engine's Windows embedding (flutter_windows.dll),
// declared from what the host relies on. Everything above this header (the
// client wrapper, the host) reaches the engine only through these functions,
// so the same wrapper links against any library that exports them.
#ifndef ORVAT_EMBEDDING_FLUTTER_DESKTOP_API_H_
#define ORVAT_EMBEDDING_FLUTTER_DESKTOP_API_H_

#include <stddef.h>
#include <stdint.h>
#include <windows.h>

#ifdef FLUTTER_DESKTOP_BUILDING_LIBRARY
#define FLUTTER_DESKTOP_EXPORT __declspec(dllexport)
#else
#define FLUTTER_DESKTOP_EXPORT __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FlutterDesktopEngine* FlutterDesktopEngineRef;
typedef struct FlutterDesktopViewController* FlutterDesktopViewControllerRef;
typedef struct FlutterDesktopView* FlutterDesktopViewRef;
typedef struct FlutterDesktopPluginRegistrar* FlutterDesktopPluginRegistrarRef;
typedef struct FlutterDesktopMessenger* FlutterDesktopMessengerRef;
typedef struct FlutterDesktopTextureRegistrar* FlutterDesktopTextureRegistrarRef;
typedef struct FlutterDesktopMessageResponseHandle FlutterDesktopMessageResponseHandle;

// What the engine is started on. Field order is part of the binary interface:
// the engine reads the record by the offsets checked below.
typedef struct {
  const wchar_t* assets_path;       // e.g. data\flutter_assets, may be relative
  const wchar_t* icu_data_path;     // e.g. data\icudtl.dat
  const wchar_t* aot_library_path;  // e.g. data\app.so
  const char* dart_entrypoint;      // never null; empty runs the default entry
  int dart_entrypoint_argc;
  const char** dart_entrypoint_argv;  // UTF-8; null when argc is 0
  int32_t gpu_preference;
  int32_t ui_thread_policy;
} FlutterDesktopEngineProperties;

// One message that arrived from the app on a channel.
typedef struct {
  size_t struct_size;
  const char* channel;
  const uint8_t* message;
  size_t message_size;
  // Pass to FlutterDesktopMessengerSendResponse exactly once.
  const FlutterDesktopMessageResponseHandle* response_handle;
} FlutterDesktopMessage;

// The embedding is built for x86-64 Windows. The engine was compiled with
// these offsets and widths, so a field moved, added or widened here would
// have it read the wrong bytes; padding would hide a widened field from the
// offsets alone, hence the widths.
#define FLUTTER_DESKTOP_FIELD_AT(record, field, offset, width)                           \
  static_assert(offsetof(record, field) == (offset) && sizeof(record::field) == (width), \
                #record "::" #field ": " #width " bytes at " #offset)
static_assert(sizeof(void*) == 8, "the engine's records are laid out for x86-64");
FLUTTER_DESKTOP_FIELD_AT(FlutterDesktopEngineProperties, assets_path, 0, 8);
FLUTTER_DESKTOP_FIELD_AT(FlutterDesktopEngineProperties, icu_data_path, 8, 8);
FLUTTER_DESKTOP_FIELD_AT(FlutterDesktopEngineProperties, aot_library_path, 16, 8);
FLUTTER_DESKTOP_FIELD_AT(FlutterDesktopEngineProperties, dart_entrypoint, 24, 8);
FLUTTER_DESKTOP_FIELD_AT(FlutterDesktopEngineProperties, dart_entrypoint_argc, 32, 4);
FLUTTER_DESKTOP_FIELD_AT(FlutterDesktopEngineProperties, dart_entrypoint_argv, 40, 8);
FLUTTER_DESKTOP_FIELD_AT(FlutterDesktopEngineProperties, gpu_preference, 48, 4);
FLUTTER_DESKTOP_FIELD_AT(FlutterDesktopEngineProperties, ui_thread_policy, 52, 4);
static_assert(sizeof(FlutterDesktopEngineProperties) == 56, "FlutterDesktopEngineProperties is 56");
FLUTTER_DESKTOP_FIELD_AT(FlutterDesktopMessage, struct_size, 0, 8);
FLUTTER_DESKTOP_FIELD_AT(FlutterDesktopMessage, channel, 8, 8);
FLUTTER_DESKTOP_FIELD_AT(FlutterDesktopMessage, message, 16, 8);
FLUTTER_DESKTOP_FIELD_AT(FlutterDesktopMessage, message_size, 24, 8);
FLUTTER_DESKTOP_FIELD_AT(FlutterDesktopMessage, response_handle, 32, 8);
static_assert(sizeof(FlutterDesktopMessage) == 40, "FlutterDesktopMessage is 40");
#undef FLUTTER_DESKTOP_FIELD_AT

typedef void (*FlutterDesktopMessageCallback)(FlutterDesktopMessengerRef messenger,
                                              const FlutterDesktopMessage* message,
                                              void* user_data);

typedef void (*FlutterDesktopBinaryReply)(const uint8_t* data, size_t data_size, void* user_data);

typedef void (*FlutterDesktopOnPluginRegistrarDestroyed)(
    FlutterDesktopPluginRegistrarRef registrar);

// Returns true when it handled the message; the answer then goes to *result.
typedef bool (*FlutterDesktopWindowProcCallback)(HWND hwnd, UINT message, WPARAM wParam,
                                                 LPARAM lParam, void* user_data, LRESULT* result);

// Process and engine.
FLUTTER_DESKTOP_EXPORT void FlutterDesktopResyncOutputStreams(void);
FLUTTER_DESKTOP_EXPORT UINT FlutterDesktopGetDpiForMonitor(HMONITOR monitor);
FLUTTER_DESKTOP_EXPORT FlutterDesktopEngineRef
FlutterDesktopEngineCreate(const FlutterDesktopEngineProperties* properties);
FLUTTER_DESKTOP_EXPORT bool FlutterDesktopEngineDestroy(FlutterDesktopEngineRef engine);
FLUTTER_DESKTOP_EXPORT void FlutterDesktopEngineReloadSystemFonts(FlutterDesktopEngineRef engine);
FLUTTER_DESKTOP_EXPORT FlutterDesktopPluginRegistrarRef
FlutterDesktopEngineGetPluginRegistrar(FlutterDesktopEngineRef engine, const char* plugin_name);
FLUTTER_DESKTOP_EXPORT FlutterDesktopMessengerRef
FlutterDesktopEngineGetMessenger(FlutterDesktopEngineRef engine);

// View controller and view. Creating the controller takes ownership of the
// engine and starts it; destroying the controller ends view and engine.
FLUTTER_DESKTOP_EXPORT FlutterDesktopViewControllerRef
FlutterDesktopViewControllerCreate(int width, int height, FlutterDesktopEngineRef engine);
FLUTTER_DESKTOP_EXPORT void FlutterDesktopViewControllerDestroy(
    FlutterDesktopViewControllerRef controller);
FLUTTER_DESKTOP_EXPORT FlutterDesktopEngineRef
FlutterDesktopViewControllerGetEngine(FlutterDesktopViewControllerRef controller);
FLUTTER_DESKTOP_EXPORT FlutterDesktopViewRef
FlutterDesktopViewControllerGetView(FlutterDesktopViewControllerRef controller);
FLUTTER_DESKTOP_EXPORT bool FlutterDesktopViewControllerHandleTopLevelWindowProc(
    FlutterDesktopViewControllerRef controller, HWND hwnd, UINT message, WPARAM wParam,
    LPARAM lParam, LRESULT* result);
FLUTTER_DESKTOP_EXPORT HWND FlutterDesktopViewGetHWND(FlutterDesktopViewRef view);

// Plugin registrars.
FLUTTER_DESKTOP_EXPORT FlutterDesktopMessengerRef
FlutterDesktopPluginRegistrarGetMessenger(FlutterDesktopPluginRegistrarRef registrar);
FLUTTER_DESKTOP_EXPORT FlutterDesktopTextureRegistrarRef
FlutterDesktopRegistrarGetTextureRegistrar(FlutterDesktopPluginRegistrarRef registrar);
FLUTTER_DESKTOP_EXPORT FlutterDesktopViewRef
FlutterDesktopPluginRegistrarGetView(FlutterDesktopPluginRegistrarRef registrar);
FLUTTER_DESKTOP_EXPORT void FlutterDesktopPluginRegistrarSetDestructionHandler(
    FlutterDesktopPluginRegistrarRef registrar, FlutterDesktopOnPluginRegistrarDestroyed callback);
FLUTTER_DESKTOP_EXPORT void FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
    FlutterDesktopPluginRegistrarRef registrar, FlutterDesktopWindowProcCallback delegate,
    void* user_data);
FLUTTER_DESKTOP_EXPORT void FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
    FlutterDesktopPluginRegistrarRef registrar, FlutterDesktopWindowProcCallback delegate);

// Messaging with the app. A null callback removes the channel's handler.
FLUTTER_DESKTOP_EXPORT void FlutterDesktopMessengerSetCallback(
    FlutterDesktopMessengerRef messenger, const char* channel,
    FlutterDesktopMessageCallback callback, void* user_data);
FLUTTER_DESKTOP_EXPORT bool FlutterDesktopMessengerSendResponse(
    FlutterDesktopMessengerRef messenger, const FlutterDesktopMessageResponseHandle* handle,
    const uint8_t* data, size_t data_length);
// Sends to the app's handler of `channel`; `reply` (may be null) is called on
// the window thread with the app's answer, or with no data if it has none.
FLUTTER_DESKTOP_EXPORT bool FlutterDesktopMessengerSendWithReply(
    FlutterDesktopMessengerRef messenger, const char* channel, const uint8_t* message,
    size_t message_size, FlutterDesktopBinaryReply reply, void* user_data);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // ORVAT_EMBEDDING_FLUTTER_DESKTOP_API_H_
