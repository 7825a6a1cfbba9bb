// Whether the system's move or size loop runs on a thread: what an app that
// drags the window, and a test that watches a drag, look at to know the
// drag has begun. Header only.
#ifndef ORVAT_STANDIN_APP_ORVAT_MOVE_LOOP_H_
#define ORVAT_STANDIN_APP_ORVAT_MOVE_LOOP_H_

#include <windows.h>

namespace orvat::standin::app {

inline bool InMoveLoop(DWORD thread) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  return GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMOVESIZE) != 0;
}

}  // namespace orvat::standin::app

#endif  // ORVAT_STANDIN_APP_ORVAT_MOVE_LOOP_H_
