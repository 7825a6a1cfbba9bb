// The engine and its view, made together for a client area.
#ifndef ORVAT_EMBEDDING_FLUTTER_VIEW_CONTROLLER_H_
#define ORVAT_EMBEDDING_FLUTTER_VIEW_CONTROLLER_H_

#include <windows.h>

#include <memory>
#include <optional>

#include "embedding/flutter_desktop_api.h"
#include "embedding/flutter_engine.h"
#include "embedding/flutter_view.h"
#include "embedding/project_paths.h"

namespace flutter {

class FlutterViewController {
 public:
  // Without a view on return, the embedding refused; view() is then null.
  FlutterViewController(int width, int height, const ProjectPaths& project);
  ~FlutterViewController();
  FlutterViewController(const FlutterViewController&) = delete;
  FlutterViewController& operator=(const FlutterViewController&) = delete;

  FlutterEngine* engine() { return engine_.get(); }
  FlutterView* view() { return view_.get(); }

  // The engine's first look at a message of the top-level window; a value
  // means it was handled and is the message's result.
  std::optional<LRESULT> HandleTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                                  LPARAM lParam);

 private:
  std::unique_ptr<FlutterEngine> engine_;
  FlutterDesktopViewControllerRef controller_ = nullptr;
  std::unique_ptr<FlutterView> view_;
};

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_FLUTTER_VIEW_CONTROLLER_H_
