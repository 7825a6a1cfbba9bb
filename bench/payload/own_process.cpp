/*
 * Finds the running executable's own path, starts it again with the given arguments, waits for it
 * and succeeds only on exit code 0. Windows goes through test::RunProcess, the other branch
 * through popen and so through a shell.
 */
#include "own_process.h"

#ifdef _WIN32
#include <windows.h>

#include "process_runner.h"
#else
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <vector>

namespace orvat::bench {

#ifdef _WIN32

bool RunThisProgram(const std::string& arguments, std::string* out) {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return false;
    // A truncated path returns the whole buffer size: 260 from a 260-unit buffer means doubling to
    // 520 and asking again.
    if (length < path.size()) break;
    path.resize(path.size() * 2);
  }
  // The arguments are this program's own options: ASCII.
  const test::ProcessOutcome run =
      test::RunProcess(path.data(), std::wstring(arguments.begin(), arguments.end()), INFINITE);
  if (!run.started || run.exit_code != 0) return false;
  *out = run.out;
  return true;
}

#else

bool RunThisProgram(const std::string& arguments, std::string* out) {
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return false;
  // readlink writes no terminating zero, so the length marks the end.
  const std::string program(path.data(), static_cast<size_t>(length));
  if (program.find('\'') != std::string::npos) return false;  // it is quoted with them
  const std::string command = "'" + program + "' " + arguments;
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return false;
  char buffer[4096];
  size_t read = 0;
  // Output is collected before the exit status is known, so a failing child can leave text here;
  // the Windows branch leaves it untouched on failure.
  out->clear();
  while ((read = fread(buffer, 1, sizeof(buffer), child)) > 0) out->append(buffer, read);
  const int status = pclose(child);
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif

}  // namespace orvat::bench
