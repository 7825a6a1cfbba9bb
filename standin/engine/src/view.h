// The engine's two windows: the view (class "FLUTTERVIEW"), which paints the
// app's text and passes mouse input to it, and the engine window, a hidden
// top-level window that parks the view until the host adopts it and runs the
// app's work on the window thread.
#ifndef ORVAT_STANDIN_ENGINE_VIEW_H_
#define ORVAT_STANDIN_ENGINE_VIEW_H_

#include <windows.h>

#include "app_link.h"
#include "handle_registry.h"

struct FlutterDesktopEngine;

namespace orvat::standin::engine {

inline constexpr wchar_t kViewClassName[] = L"FLUTTERVIEW";
inline constexpr wchar_t kEngineWindowClassName[] = L"OrvatStandinEngineWindow";

}  // namespace orvat::standin::engine

// The view the host gets. Owned by the engine.
struct FlutterDesktopView : orvat::standin::engine::HeldBackStorage {
  explicit FlutterDesktopView(FlutterDesktopEngine* owner) : engine(owner) {
    orvat::standin::engine::AdoptHandle(this, orvat::standin::engine::HandleKind::kView);
  }
  ~FlutterDesktopView();
  FlutterDesktopView(const FlutterDesktopView&) = delete;
  FlutterDesktopView& operator=(const FlutterDesktopView&) = delete;

  FlutterDesktopEngine* engine;
  HWND hwnd = nullptr;  // cleared when the window goes, whoever destroys it
};

namespace orvat::standin::engine {

// Creates the view as a visible child of `parent`, with the view object as
// its creation parameter (so window-creation hooks can tell it is real).
HWND CreateViewWindow(FlutterDesktopView* view, HWND parent, int width, int height);

// Creates the engine window. Its creation parameter is null on purpose: hooks
// that capture windows by their creation parameter must pass it by.
HWND CreateEngineWindow(FlutterDesktopEngine* engine);

}  // namespace orvat::standin::engine

#endif  // ORVAT_STANDIN_ENGINE_VIEW_H_
