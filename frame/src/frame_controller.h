// The frame controller's entry points inside the executable: the start-up
// steps, the procedures it puts in front of the two windows it captures, and
// the functions of its exported table.
#ifndef ORVAT_FRAME_FRAME_CONTROLLER_H_
#define ORVAT_FRAME_FRAME_CONTROLLER_H_

#include <windows.h>

#include "frame/frame_api.h"

namespace orvat {

// Subclass identifier of both procedures; their reference data is 0.
constexpr UINT_PTR kFrameSubclassId = 1;

// Static-initialisation steps; both run before the program's entry point.
void CaptureFrameApiTable() noexcept;
void FrameControllerStartup() noexcept;

// WH_CBT procedure that captures the main window and the engine's view.
LRESULT CALLBACK FrameCreationHookProc(int code, WPARAM wParam, LPARAM lParam) noexcept;

LRESULT CALLBACK FrameMainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR subclass_id, DWORD_PTR ref_data) noexcept;
LRESULT CALLBACK FrameContentViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR subclass_id, DWORD_PTR ref_data) noexcept;

// Sizes the view to the main window's client area, through a real size change.
void SyncContentViewSize() noexcept;

// The table that bitsdojo_window_api returned at static initialisation.
const FrameApiTable* SavedFrameApiTable() noexcept;

}  // namespace orvat

// The functions behind the exported tables keep their C names.
extern "C" {
FrameBool frame_is_started(void) noexcept;
FrameWindowHandle frame_get_main_window(void) noexcept;
void frame_set_show_permitted(FrameBool permitted) noexcept;
void frame_set_min_size(int32_t width, int32_t height) noexcept;
void frame_set_max_size(int32_t width, int32_t height) noexcept;
void frame_set_maximized_inset(int32_t inset) noexcept;
FrameBool frame_has_dpi_api(void) noexcept;
FrameBool frame_drag_app_window(void) noexcept;

__declspec(dllexport) const FrameApiTable* bitsdojo_window_api(void) noexcept;
}

#endif  // ORVAT_FRAME_FRAME_CONTROLLER_H_
