#include "host/flutter_window.h"

#include "handover/handover_protocol.h"
#include "plugins/register_all_plugins.h"

namespace orvat {

FlutterWindow::FlutterWindow(const flutter::ProjectPaths& project) : project_(project) {}

FlutterWindow::~FlutterWindow() {
  // The engine goes before the window; the base destructor then tears down a
  // window that no longer has an engine to consult.
  instance_channel_.reset();
  view_controller_.reset();
}

bool FlutterWindow::OnWindowCreated() {
  if (!Win32Window::OnWindowCreated()) {
    return false;
  }
  const RECT frame = ClientArea();
  view_controller_ = std::make_unique<flutter::FlutterViewController>(
      frame.right - frame.left, frame.bottom - frame.top, project_);
  if (view_controller_->engine() == nullptr || view_controller_->view() == nullptr) {
    return false;
  }
  RegisterAllPlugins(view_controller_->engine());
  instance_channel_ =
      std::make_unique<InstanceChannel>(view_controller_->engine()->messenger(), window_handle());
  AttachContent(view_controller_->view()->GetNativeWindow());
  return true;
}

void FlutterWindow::OnTeardown() {
  // From here on the window takes no later start: its mark goes first.
  instance_channel_.reset();
  if (view_controller_) {
    // Cleared before it is destroyed, so messages sent during the engine's
    // shutdown no longer reach it.
    std::unique_ptr<flutter::FlutterViewController> doomed = std::move(view_controller_);
    doomed.reset();
  }
  Win32Window::OnTeardown();
}

LRESULT FlutterWindow::HandleMessage(HWND hwnd, UINT message, WPARAM wParam,
                                     LPARAM lParam) noexcept {
  // A handover is the host's own message: no plugin's delegate may take it
  // from the app, so it is answered before the engine sees it.
  if (message == WM_COPYDATA && instance_channel_) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data != nullptr && data->dwData == kHandoverCopyDataTag) {
      return instance_channel_->TakeHandover(data);
    }
  }
  if (view_controller_) {
    if (std::optional<LRESULT> result =
            view_controller_->HandleTopLevelWindowProc(hwnd, message, wParam, lParam)) {
      return *result;
    }
  }
  if (message == WM_FONTCHANGE && view_controller_) {
    view_controller_->engine()->ReloadSystemFonts();
  }
  return Win32Window::HandleMessage(hwnd, message, wParam, lParam);
}

}  // namespace orvat
