// Reads the exported table the way the Flutter side's foreign-function
// interface does: bytes at fixed offsets, no C++ types involved.
#ifndef ORVAT_TESTS_FRAME_RAW_API_READER_H_
#define ORVAT_TESTS_FRAME_RAW_API_READER_H_

#include "frame/frame_api.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RawFrameApi {
  const void* controlTable; /* the pointer at offset 0 */
  const void* dragTable;    /* the pointer at offset 8 */
  FrameIsStartedFn isStarted;
  FrameGetMainWindowFn getMainWindow;
  FrameSetShowPermittedFn setShowPermitted;
  FrameSetSizeFn setMinSize;
  FrameSetSizeFn setMaxSize;
  FrameSetMaximizedInsetFn setMaximizedInset;
  FrameHasDpiApiFn hasDpiApi;
  FrameDragAppWindowFn dragAppWindow;
} RawFrameApi;

/* Fills `api` from the table at `apiTable`, reading 8-byte words at the
 * documented offsets. */
void ReadFrameApiByOffsets(const void* apiTable, RawFrameApi* api);

#ifdef __cplusplus
}
#endif

#endif /* ORVAT_TESTS_FRAME_RAW_API_READER_H_ */
