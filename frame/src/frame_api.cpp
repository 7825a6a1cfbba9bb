// The exported tables and the functions behind them. The Flutter side may call
// these from any thread; they only store or load whole values.
#include "frame_controller.h"
#include "frame_state.h"

namespace {

// Filled by position, so the order must follow FrameControlTable. The minimum and maximum setters,
// at offsets 24 and 32, have the same type: swapping them would still compile and pass the layout
// checks.
constexpr FrameControlTable kControlTable = {
    frame_is_started,   frame_get_main_window,     frame_set_show_permitted, frame_set_min_size,
    frame_set_max_size, frame_set_maximized_inset, frame_has_dpi_api,
};

constexpr FrameDragTable kDragTable = {frame_drag_app_window};

// Constant-initialised, so the addresses are ready even for calls made during static
// initialisation.
constexpr FrameApiTable kApiTable = {&kControlTable, &kDragTable};

// Relaxed order ties no two values together: seeing a new width does not tell a reader that the
// height stored after it is visible too.
constexpr auto kRelaxed = std::memory_order_relaxed;

}  // namespace

namespace orvat {

const FrameApiTable* SavedFrameApiTable() noexcept { return frameState.savedApiTable; }

}  // namespace orvat

using orvat::frameState;

const FrameApiTable* bitsdojo_window_api(void) noexcept { return &kApiTable; }

// Reduces the flag to exactly 0 or 1, as the table promises for results.
FrameBool frame_is_started(void) noexcept { return frameState.started != 0 ? 1 : 0; }

FrameWindowHandle frame_get_main_window(void) noexcept {
  return frameState.mainWindow.load(kRelaxed);
}

void frame_set_show_permitted(FrameBool permitted) noexcept {
  // The argument may be any byte and is handed on without being reduced to 0 or 1.
  frameState.showPermitted.store(permitted, kRelaxed);
}

void frame_set_min_size(int32_t width, int32_t height) noexcept {
  frameState.minWidth.store(width, kRelaxed);
  frameState.minHeight.store(height, kRelaxed);
}

void frame_set_max_size(int32_t width, int32_t height) noexcept {
  frameState.maxWidth.store(width, kRelaxed);
  frameState.maxHeight.store(height, kRelaxed);
}

void frame_set_maximized_inset(int32_t inset) noexcept {
  frameState.maximizedInset.store(inset, kRelaxed);
}

FrameBool frame_has_dpi_api(void) noexcept { return frameState.dpiApiAvailable != 0 ? 1 : 0; }
