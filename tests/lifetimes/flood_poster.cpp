// Helper process: floods a window with window commands from outside, as any
// program on the desktop can, then closes it. A third of the commands ask for
// a resync; the others name addresses that are no blocks of the window's
// process, which the window must ignore. Reports "POSTED <n>" and
// "CLOSE_POSTED_AT <ms>".
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "clock.h"
#include "frame/frame_command.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const HWND window = reinterpret_cast<HWND>(std::strtoull(argv[1], nullptr, 16));
  const int count = std::atoi(argv[2]);
  int posted = 0;
  for (int i = 0; i < count; ++i) {
    const WPARAM code = static_cast<WPARAM>(1 + i % 3);  // position, title, sync
    const LPARAM foreign = static_cast<LPARAM>(0x10000 + 16 * i);
    if (PostMessageW(window, WM_FRAME_COMMAND, code,
                     code == FRAME_CMD_SYNC_CONTENT ? 0 : foreign)) {
      ++posted;
    }
  }
  std::printf("POSTED %d\n", posted);
  std::printf("CLOSE_POSTED_AT %.3f\n", MachineMilliseconds());
  std::fflush(stdout);
  PostMessageW(window, WM_CLOSE, 0, 0);
  return 0;
}
