/* The private window message through which the Flutter side moves, sizes and
 * retitles the main window. Request blocks are allocated from the process's
 * default heap (GetProcessHeap) and handed over with the message; the window
 * frees them once the command has been carried out. A request that is not such
 * a block is ignored and left alone. Plain C, usable without <windows.h>. */
#ifndef ORVAT_FRAME_FRAME_COMMAND_H_
#define ORVAT_FRAME_FRAME_COMMAND_H_

#include <stdint.h>
#include <wchar.h>

#include "frame/frame_abi_check.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Message number, sent or posted to the main window; wParam is the code. */
enum { WM_FRAME_COMMAND = 0x7FFE };

enum FrameCommandCode {
  FRAME_CMD_SET_POSITION = 1, /* lParam: FramePositionRequest*, freed by the window */
  FRAME_CMD_SET_TITLE = 2,    /* lParam: FrameTitleRequest*; block and title freed */
  FRAME_CMD_SYNC_CONTENT = 3  /* lParam unused */
};

/* SetWindowPos arguments: screen coordinates, physical pixels, SWP_* flags. */
typedef struct FramePositionRequest {
  int32_t x;
  int32_t y;
  int32_t cx;
  int32_t cy;
  uint32_t flags;
} FramePositionRequest;

typedef struct FrameTitleRequest {
  const wchar_t* title; /* NUL-terminated UTF-16, its own heap block */
} FrameTitleRequest;

FRAME_ABI_CHECK(sizeof(wchar_t) == 2, "titles are UTF-16");
FRAME_ABI_CHECK(sizeof(FramePositionRequest) == 20, "FramePositionRequest is 20 bytes");
FRAME_ABI_CHECK(offsetof(FramePositionRequest, x) == 0, "x at 0");
FRAME_ABI_CHECK(offsetof(FramePositionRequest, y) == 4, "y at 4");
FRAME_ABI_CHECK(offsetof(FramePositionRequest, cx) == 8, "cx at 8");
FRAME_ABI_CHECK(offsetof(FramePositionRequest, cy) == 12, "cy at 12");
FRAME_ABI_CHECK(offsetof(FramePositionRequest, flags) == 16, "flags at 16");
FRAME_ABI_CHECK(sizeof(FrameTitleRequest) == 8, "FrameTitleRequest is one pointer");
FRAME_ABI_CHECK(offsetof(FrameTitleRequest, title) == 0, "title at 0");

#ifdef __cplusplus
}
#endif

#endif /* ORVAT_FRAME_FRAME_COMMAND_H_ */
