// What starting a child process with captured output takes, shared by the
// runners that wait for it and those that let it run.
#ifndef ORVAT_TESTS_SUPPORT_PROCESS_LAUNCH_H_
#define ORVAT_TESTS_SUPPORT_PROCESS_LAUNCH_H_

#include <windows.h>

#include <string>
#include <vector>

#include "base/owned_handles.h"

// The child's stdout and stderr pipes; only the write ends are inherited.
struct OutputPipes {
  orvat::UniqueHandle out_read, out_write, err_read, err_write;
  bool ok = false;
};
OutputPipes MakeOutputPipes();

// Starts `program` with `command_line_tail` after its quoted path, in the
// program's folder, writing to `pipes`, with `extra_environment`
// ("NAME=value") added to the inherited variables.
bool LaunchProcess(const std::wstring& program, const std::wstring& command_line_tail,
                   const std::vector<std::wstring>& extra_environment, const OutputPipes& pipes,
                   PROCESS_INFORMATION& process);

std::string WithoutCarriageReturns(const std::string& text);

#endif  // ORVAT_TESTS_SUPPORT_PROCESS_LAUNCH_H_
