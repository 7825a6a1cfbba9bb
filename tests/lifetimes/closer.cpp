// Helper process: sends WM_CLOSE to the window whose handle it is given (in
// hex), as another program on the desktop may, and waits for the answer.
// Reports "CLOSE_POSTED_AT <ms>" before the send and "CLOSE_ANSWERED <0|1>".
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "clock.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  constexpr UINT kPatienceMs = 10000;
  const HWND window = reinterpret_cast<HWND>(std::strtoull(argv[1], nullptr, 16));
  std::printf("CLOSE_POSTED_AT %.3f\n", orvat::test::MachineMilliseconds());
  std::fflush(stdout);
  DWORD_PTR result = 0;
  const bool answered =
      SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_NORMAL, kPatienceMs, &result) != 0;
  std::printf("CLOSE_ANSWERED %d\n", answered ? 1 : 0);
  std::fflush(stdout);
  return 0;
}
