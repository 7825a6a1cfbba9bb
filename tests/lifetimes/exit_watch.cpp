// Helper process: waits for the process whose id it is given to end, then
// reports when ("EXITED_AT <ms>") on the standard output it inherited.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "base/owned_handles.h"
#include "clock.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const DWORD process_id = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10));
  const orvat::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, process_id));
  if (process == nullptr) {
    std::printf("EXIT_WATCH_FAILED %lu\n", GetLastError());
    return 1;
  }
  WaitForSingleObject(process.get(), INFINITE);
  std::printf("EXITED_AT %.3f\n", orvat::test::MachineMilliseconds());
  std::fflush(stdout);
  return 0;
}
