/*
 * Creates an engine, hands it to a native view controller and wraps the resulting view, then
 * offers top-level window messages to that controller. A null controller_ marks a refused
 * creation, after which messages go unhandled and the destructor has nothing native to destroy.
 */
#include "embedding/flutter_view_controller.h"

#include <iostream>

namespace flutter {

FlutterViewController::FlutterViewController(int width, int height, const ProjectPaths& project)
    : engine_(std::make_unique<FlutterEngine>(project)) {
  // The embedding owns the engine from here on, whether or not it succeeds.
  controller_ = FlutterDesktopViewControllerCreate(width, height, engine_->RelinquishEngine());
  if (controller_ == nullptr) {
    engine_->OnEngineDestroyed();
    std::cerr << "Failed to create view controller." << std::endl;
    return;
  }
  view_ = std::make_unique<FlutterView>(FlutterDesktopViewControllerGetView(controller_));
}

FlutterViewController::~FlutterViewController() {
  if (controller_ != nullptr) {
    FlutterDesktopViewControllerDestroy(controller_);
    // Comes after the destroy, so the engine object keeps its handle and messenger connection
    // while the native side shuts down.
    engine_->OnEngineDestroyed();
  }
}

std::optional<LRESULT> FlutterViewController::HandleTopLevelWindowProc(HWND hwnd, UINT message,
                                                                       WPARAM wParam,
                                                                       LPARAM lParam) {
  if (controller_ == nullptr) {
    return std::nullopt;
  }
  LRESULT result = 0;
  if (FlutterDesktopViewControllerHandleTopLevelWindowProc(controller_, hwnd, message, wParam,
                                                           lParam, &result)) {
    // A handled message may well have result 0, which is returned as a value and so differs from
    // nullopt.
    return result;
  }
  return std::nullopt;
}

}  // namespace flutter
