/*
 * Starts a program with its standard output on a pipe, drains that pipe on a second thread while
 * this one waits for the exit, and returns output, exit code and clock readings together. The
 * reader appends to the same ChildRun that the waiting thread fills, so the join has to come
 * before the return.
 */
#include "child_process.h"

#include <thread>
#include <vector>

#include "base/owned_handles.h"
#include "bench_clock.h"

namespace orvat::bench {

ChildRun RunChild(const std::wstring& program, const std::wstring& arguments) {
  ChildRun run;
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) return run;
  UniqueHandle out_read(read_end), out_write(write_end);
  SetHandleInformation(out_read.get(), HANDLE_FLAG_INHERIT, 0);

  std::wstring command_line = L"\"" + program + L"\" " + arguments;
  // CreateProcessW may change the command line in place, so it gets a writable copy.
  std::vector<wchar_t> writable(command_line.begin(), command_line.end());
  writable.push_back(L'\0');
  const std::wstring folder = program.substr(0, program.find_last_of(L'\\') + 1);

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out_write.get();
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};

  run.started_at = Ticks();
  if (!CreateProcessW(program.c_str(), writable.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      folder.c_str(), &startup, &process)) {
    return run;
  }
  run.started = true;
  UniqueHandle process_handle(process.hProcess), thread_handle(process.hThread);
  // ReadFile reports the end only once no write handle is left; with this one open the reader, and
  // so the join, would never finish.
  out_write.reset();

  // Read while it runs, so a chatty child never blocks on a full pipe.
  std::thread reader([&run, &out_read] {
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(out_read.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
      run.out.append(buffer, read);
    }
  });
  WaitForSingleObject(process_handle.get(), INFINITE);
  // Read before the join, so draining leftover output is not timed.
  run.ended_at = Ticks();
  reader.join();
  GetExitCodeProcess(process_handle.get(), &run.exit_code);
  return run;
}

}  // namespace orvat::bench
