// Reads the exported table the way the Flutter side's foreign-function
// interface does: bytes at fixed offsets, no C++ types involved.
#ifndef ORVAT_TESTS_FRAME_RAW_API_READER_H_
#define ORVAT_TESTS_FRAME_RAW_API_READER_H_

#include "frame/frame_api.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RawFrameApi {
  const void* control_table; /* the pointer at offset 0 */
  const void* drag_table;    /* the pointer at offset 8 */
  FrameIsStartedFn is_started;
  FrameGetMainWindowFn get_main_window;
  FrameSetShowPermittedFn set_show_permitted;
  FrameSetSizeFn set_min_size;
  FrameSetSizeFn set_max_size;
  FrameSetMaximizedInsetFn set_maximized_inset;
  FrameHasDpiApiFn has_dpi_api;
  FrameDragAppWindowFn drag_app_window;
} RawFrameApi;

/* Fills `api` from the table at `api_table`, reading 8-byte words at the
 * documented offsets. */
void ReadFrameApiByOffsets(const void* api_table, RawFrameApi* api);

#ifdef __cplusplus
}
#endif

#endif /* ORVAT_TESTS_FRAME_RAW_API_READER_H_ */
