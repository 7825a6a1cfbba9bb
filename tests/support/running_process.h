// A child process that runs beside the test: its output is collected as it
// comes, so the test can wait for a line while the child keeps running.
#ifndef ORVAT_TESTS_SUPPORT_RUNNING_PROCESS_H_
#define ORVAT_TESTS_SUPPORT_RUNNING_PROCESS_H_

#include <windows.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/owned_handles.h"
#include "process_runner.h"

class RunningProcess {
 public:
  // As RunProcess starts it; started() tells whether it did.
  RunningProcess(const std::wstring& program, const std::wstring& command_line_tail,
                 const std::vector<std::wstring>& extra_environment = {});
  // A child still running then is killed.
  ~RunningProcess();
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;

  bool started() const { return process_ != nullptr; }
  DWORD id() const { return id_; }
  HANDLE process() const { return process_.get(); }
  HANDLE main_thread() const { return thread_.get(); }

  // Waits up to `timeout_ms` for stdout, without '\r', to hold `text`; false when the child
  // ended or the time ran out first.
  bool WaitForOutput(const std::string& text, DWORD timeout_ms);

  // Waits up to `timeout_ms` for the end (then kills the child) and gives
  // everything it wrote; `seconds` counts from its start.
  ProcessOutcome Finish(DWORD timeout_ms);

 private:
  std::string OutSoFar();

  orvat::UniqueHandle process_, thread_;
  DWORD id_ = 0;
  LARGE_INTEGER start_ = {};
  std::mutex lock_;
  std::string out_, err_;
  std::thread out_reader_, err_reader_;
};

// The child's main window (the host's class, any state), or null.
HWND MainWindowOfProcess(DWORD process_id);

#endif  // ORVAT_TESTS_SUPPORT_RUNNING_PROCESS_H_
