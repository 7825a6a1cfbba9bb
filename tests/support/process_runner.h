// Runs a program to its end and collects what it wrote, for end-to-end tests.
#ifndef ORVAT_TESTS_SUPPORT_PROCESS_RUNNER_H_
#define ORVAT_TESTS_SUPPORT_PROCESS_RUNNER_H_

#include <windows.h>

#include <string>
#include <vector>

#include "executable_folder.h"

struct ProcessOutcome {
  bool started = false;
  bool timed_out = false;
  DWORD exit_code = 0;
  std::string out;  // stdout, with '\r' removed
  std::string err;  // stderr, with '\r' removed
  double seconds = 0;
};

// Runs `program` with `command_line_tail` appended to its quoted path, in the
// program's folder, and waits up to `timeout_ms`; a program still running
// then is killed. Environment variables in `extra_environment` ("NAME=value")
// are added to the inherited ones.
ProcessOutcome RunProcess(const std::wstring& program, const std::wstring& command_line_tail,
                          DWORD timeout_ms = 30000,
                          const std::vector<std::wstring>& extra_environment = {});

// Lines of `text`, without their terminators.
std::vector<std::string> SplitLines(const std::string& text);

#endif  // ORVAT_TESTS_SUPPORT_PROCESS_RUNNER_H_
