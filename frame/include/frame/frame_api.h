/* The function table through which the Flutter side reaches the window frame
 * controller. The executable exports one function under the plain name
 * "bitsdojo_window_api"; it returns the address of a FrameApiTable that stays
 * valid and unchanged for the life of the process. The Flutter side reads the
 * tables through a foreign-function interface by raw offset, so every offset
 * and width here is fixed and checked at compile time. Plain C, so that any
 * caller can include it without <windows.h>. */
#ifndef ORVAT_FRAME_FRAME_API_H_
#define ORVAT_FRAME_FRAME_API_H_

#include <stdint.h>

#include "frame/frame_abi_check.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One byte: results are exactly 0 or 1; an argument may be any byte. */
typedef uint8_t FrameBool;

/* An HWND (its strict form) without pulling in <windows.h>. */
typedef struct HWND__* FrameWindowHandle;

typedef FrameBool (*FrameIsStartedFn)(void);
typedef FrameWindowHandle (*FrameGetMainWindowFn)(void);
typedef void (*FrameSetShowPermittedFn)(FrameBool permitted);
typedef void (*FrameSetSizeFn)(int32_t width, int32_t height);
typedef void (*FrameSetMaximizedInsetFn)(int32_t inset);
typedef FrameBool (*FrameHasDpiApiFn)(void);
typedef FrameBool (*FrameDragAppWindowFn)(void);

typedef struct FrameControlTable {
  FrameIsStartedFn frame_is_started;
  FrameGetMainWindowFn frame_get_main_window;
  FrameSetShowPermittedFn frame_set_show_permitted;
  FrameSetSizeFn frame_set_min_size; /* logical pixels; 0 in either removes the limit */
  FrameSetSizeFn frame_set_max_size;
  FrameSetMaximizedInsetFn frame_set_maximized_inset;
  FrameHasDpiApiFn frame_has_dpi_api;
} FrameControlTable;

typedef struct FrameDragTable {
  FrameDragAppWindowFn frame_drag_app_window;
} FrameDragTable;

typedef struct FrameApiTable {
  const FrameControlTable* control;
  const FrameDragTable* drag;
} FrameApiTable;

/* The export, looked up by this name with GetProcAddress. */
#define FRAME_API_EXPORT_NAME "bitsdojo_window_api"
typedef const FrameApiTable* (*FrameApiEntryFn)(void);

FRAME_ABI_CHECK(sizeof(FrameBool) == 1, "booleans cross the boundary as one byte");
FRAME_ABI_CHECK(sizeof(void*) == 8, "the tables hold 64-bit pointers");
FRAME_ABI_CHECK(sizeof(FrameApiTable) == 16, "FrameApiTable is two pointers");
FRAME_ABI_CHECK(offsetof(FrameApiTable, control) == 0, "control table at 0");
FRAME_ABI_CHECK(offsetof(FrameApiTable, drag) == 8, "drag table at 8");
FRAME_ABI_CHECK(sizeof(FrameControlTable) == 56, "FrameControlTable is seven pointers");
FRAME_ABI_CHECK(offsetof(FrameControlTable, frame_is_started) == 0, "slot 0");
FRAME_ABI_CHECK(offsetof(FrameControlTable, frame_get_main_window) == 8, "slot 1");
FRAME_ABI_CHECK(offsetof(FrameControlTable, frame_set_show_permitted) == 16, "slot 2");
FRAME_ABI_CHECK(offsetof(FrameControlTable, frame_set_min_size) == 24, "slot 3");
FRAME_ABI_CHECK(offsetof(FrameControlTable, frame_set_max_size) == 32, "slot 4");
FRAME_ABI_CHECK(offsetof(FrameControlTable, frame_set_maximized_inset) == 40, "slot 5");
FRAME_ABI_CHECK(offsetof(FrameControlTable, frame_has_dpi_api) == 48, "slot 6");
FRAME_ABI_CHECK(sizeof(FrameDragTable) == 8, "FrameDragTable is one pointer");
FRAME_ABI_CHECK(offsetof(FrameDragTable, frame_drag_app_window) == 0, "drag slot 0");

#ifdef __cplusplus
}
#endif

#endif /* ORVAT_FRAME_FRAME_API_H_ */
