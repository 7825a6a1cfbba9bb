#include "plugins/window_channel_plugin.h"

#include <memory>
#include <string>

#include "embedding/method_channel.h"
#include "embedding/plugin.h"
#include "embedding/plugin_registrar_windows.h"
#include "embedding/standard_method_codec.h"
#include "frame/frame_drag.h"

namespace orvat {

namespace {

constexpr char kChannelName[] = "bitsdojo/window";
constexpr char kDragAppWindowMethod[] = "dragAppWindow";
constexpr char kDragFailedCode[] = "ERROR_DRAG_APP_WINDOW_FAILED";
constexpr char kDragFailedMessage[] = "Could not drag app window";

class BitsdojoWindowPlugin : public flutter::Plugin {
 public:
  static void Register(flutter::PluginRegistrarWindows* registrar);

  explicit BitsdojoWindowPlugin(std::unique_ptr<flutter::MethodChannel> channel)
      : channel_(std::move(channel)) {}

 private:
  void OnMethodCall(const flutter::MethodCall& call, std::unique_ptr<flutter::MethodResult> result);

  std::unique_ptr<flutter::MethodChannel> channel_;
};

void BitsdojoWindowPlugin::Register(flutter::PluginRegistrarWindows* registrar) {
  const flutter::StandardMethodCodec* codec = &flutter::StandardMethodCodec::GetInstance();
  auto channel =
      std::make_unique<flutter::MethodChannel>(registrar->messenger(), kChannelName, codec);
  auto plugin = std::make_unique<BitsdojoWindowPlugin>(std::move(channel));
  BitsdojoWindowPlugin* handler_target = plugin.get();
  plugin->channel_->SetMethodCallHandler(
      [handler_target](const flutter::MethodCall& call,
                       std::unique_ptr<flutter::MethodResult> result) {
        handler_target->OnMethodCall(call, std::move(result));
      });
  registrar->AddPlugin(std::move(plugin));
}

void BitsdojoWindowPlugin::OnMethodCall(const flutter::MethodCall& call,
                                        std::unique_ptr<flutter::MethodResult> result) {
  if (call.method_name() != kDragAppWindowMethod) {
    result->NotImplemented();
    return;
  }
  // The move loop starts from the window's queue once this dispatch has
  // returned, or the call joins the loop that runs; either way it is
  // answered when that loop has ended. The completion holds only the result:
  // the plugin may be gone by then (a close during the drag ends the engine
  // and its plugins, and the frame controller answers as the window goes).
  std::shared_ptr<flutter::MethodResult> waiting(std::move(result));
  RequestMainWindowDrag([waiting](bool dragged) {
    if (dragged) {
      waiting->Success();
    } else {
      waiting->Error(kDragFailedCode, kDragFailedMessage);
    }
  });
}

}  // namespace

void BitsdojoWindowPluginRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  BitsdojoWindowPlugin::Register(
      flutter::PluginRegistrarManager::GetInstance()->GetRegistrar(registrar));
}

}  // namespace orvat
