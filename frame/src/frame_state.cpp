#include "frame_state.h"

UINT WINAPI DefaultDpiForWindow(HWND) noexcept { return USER_DEFAULT_SCREEN_DPI; }

FrameState frameState;
