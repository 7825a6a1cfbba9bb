#ifndef ORVAT_EMBEDDING_FLUTTER_VIEW_H_
#define ORVAT_EMBEDDING_FLUTTER_VIEW_H_

#include <windows.h>

#include "embedding/flutter_desktop_api.h"

namespace flutter {

// The engine's view; owned by the view controller.
class FlutterView {
 public:
  explicit FlutterView(FlutterDesktopViewRef view) : view_(view) {}
  HWND GetNativeWindow() const { return FlutterDesktopViewGetHWND(view_); }

 private:
  FlutterDesktopViewRef view_;
};

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_FLUTTER_VIEW_H_
