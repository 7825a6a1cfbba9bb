// A stand-in for a test, for the launcher's own check
// (tests/harness/check-children-end).
//   test         starts itself again as "sleeper" through the launcher,
//                writes "SLEEPER <pid>" and ends abruptly, as a test that
//                crashed or was killed on its time limit does
//   sleeper      waits for somebody to end it (two minutes at most, so
//                that nothing runs on if the job that should does not)
//   ended <pid>  whether that process has ended (exit 0) or still runs 30 s
//                later (exit 1, and it is ended then)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/owned_handles.h"
#include "executable_folder.h"
#include "process_runner.h"

int main(int argc, char** argv) {
  using namespace orvat::test;
  if (argc == 2 && std::strcmp(argv[1], "sleeper") == 0) {
    Sleep(120000);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "test") == 0) {
    const ChildProcess sleeper =
        StartProcess(ExecutableFolder() + L"child_of_a_test.exe", L"sleeper");
    if (!sleeper) return 2;
    std::printf("SLEEPER %lu\n", sleeper.id());
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
  }
  if (argc == 3 && std::strcmp(argv[1], "ended") == 0) {
    const DWORD id = std::strtoul(argv[2], nullptr, 10);
    const orvat::UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id));
    if (process == nullptr) return 0;  // gone already
    if (WaitForSingleObject(process.get(), 30000) == WAIT_OBJECT_0) return 0;
    TerminateProcess(process.get(), 99);
    return 1;
  }
  return 2;
}
