// The program's top-level window: it makes the engine and its view for its
// client area, registers the plugins, hosts the view as its content and gives
// the engine the first look at its messages.
#ifndef ORVAT_HOST_FLUTTER_WINDOW_H_
#define ORVAT_HOST_FLUTTER_WINDOW_H_

#include <windows.h>

#include <memory>

#include "embedding/flutter_view_controller.h"
#include "embedding/project_paths.h"
#include "handover/instance_channel.h"
#include "host/win32_window.h"

namespace orvat {

class FlutterWindow : public Win32Window {
 public:
  explicit FlutterWindow(const flutter::ProjectPaths& project);
  ~FlutterWindow() override;

  flutter::FlutterViewController* view_controller() { return view_controller_.get(); }

 protected:
  bool OnWindowCreated() override;
  void OnTeardown() override;
  LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept override;

 private:
  flutter::ProjectPaths project_;
  std::unique_ptr<flutter::FlutterViewController> view_controller_;
  // Lives only while the engine does.
  std::unique_ptr<InstanceChannel> instance_channel_;
};

}  // namespace orvat

#endif  // ORVAT_HOST_FLUTTER_WINDOW_H_
