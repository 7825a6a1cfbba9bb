// A child for the launcher's own test. With "parent", it starts itself again
// as "sleeper" through the launcher and ends abruptly, as a test that crashed
// or was killed on its time limit does, with the sleeper's process id as its
// exit code; the sleeper waits (two minutes at most, so that nothing runs on
// if the job that should end it does not) for somebody to end it.
#include <windows.h>

#include <cstring>

#include "executable_folder.h"
#include "process_runner.h"

int main(int argc, char** argv) {
  using namespace orvat::test;
  if (argc == 2 && std::strcmp(argv[1], "sleeper") == 0) {
    Sleep(120000);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "parent") == 0) {
    const ChildProcess sleeper =
        StartProcess(ExecutableFolder() + L"child_of_a_test.exe", L"sleeper");
    if (!sleeper) return 0;
    TerminateProcess(GetCurrentProcess(), sleeper.id());
  }
  return 1;
}
