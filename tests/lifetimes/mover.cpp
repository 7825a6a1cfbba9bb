// Helper process: sends the window whose handle it is given (in hex) the
// move command a press on its caption makes, as another program on the
// desktop may, and waits for the answer, which comes when the move loop it
// starts has ended. Reports "MOVE_ANSWERED <0|1>".
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  constexpr UINT kPatienceMs = 30000;
  const HWND window = reinterpret_cast<HWND>(std::strtoull(argv[1], nullptr, 16));
  DWORD_PTR result = 0;
  const bool answered = SendMessageTimeoutW(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0,
                                            SMTO_NORMAL, kPatienceMs, &result) != 0;
  std::printf("MOVE_ANSWERED %d\n", answered ? 1 : 0);
  std::fflush(stdout);
  return 0;
}
