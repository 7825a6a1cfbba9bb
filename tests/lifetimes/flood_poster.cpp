// Helper process: floods a window with window commands from outside, as any
// program on the desktop can, closes it in the middle of the flood and goes
// on flooding until the window is gone. A third of the commands ask for a
// resync; the others name addresses that are no blocks of the window's
// process, which the window must ignore. Reports "POSTED <n>" (before the
// close), "CLOSE_POSTED_AT <ms>", then "POSTED_AFTER_CLOSE <n>" and
// "FLOOD_ENDED window-gone" once the window no longer exists.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "clock.h"
#include "frame/frame_command.h"

namespace orvat::test {

namespace {

// One command; false when the window's queue took nothing (it is full, or
// the window is gone).
bool PostCommand(HWND window, int i) {
  const WPARAM code = static_cast<WPARAM>(1 + i % 3);  // position, title, sync
  const LPARAM foreign = static_cast<LPARAM>(0x10000 + 16 * (i % 4096));
  return PostMessageW(window, WM_FRAME_COMMAND, code,
                      code == FRAME_CMD_SYNC_CONTENT ? 0 : foreign) != FALSE;
}

}  // namespace

}  // namespace orvat::test

int main(int argc, char** argv) {
  using namespace orvat::test;
  if (argc != 3) return 2;
  const HWND window = reinterpret_cast<HWND>(std::strtoull(argv[1], nullptr, 16));
  const int count = std::atoi(argv[2]);
  int posted = 0;
  for (int i = 0; i < count; ++i) {
    if (PostCommand(window, i)) ++posted;
  }
  std::printf("POSTED %d\n", posted);
  std::printf("CLOSE_POSTED_AT %.3f\n", MachineMilliseconds());
  std::fflush(stdout);
  PostMessageW(window, WM_CLOSE, 0, 0);
  // The window's end stops this, not a count: a full queue only makes the
  // next post wait its turn.
  int posted_after_close = 0;
  for (int i = 0; IsWindow(window); ++i) {
    if (PostCommand(window, i)) {
      ++posted_after_close;
    } else {
      SwitchToThread();
    }
  }
  // Flushed here, not left to the runtime's exit: under Wine the last
  // lines were now and then lost that way.
  std::printf("POSTED_AFTER_CLOSE %d\n", posted_after_close);
  std::printf("FLOOD_ENDED window-gone\n");
  std::fflush(stdout);
  return 0;
}
