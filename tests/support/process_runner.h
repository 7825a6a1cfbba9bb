// Starts other programs for tests, test apps and benchmarks: either left to
// run on their own, or run to their end with what they wrote collected.
// Every child is put, before it runs, in the job of the test it belongs to,
// which kills what is in it when the test's process ends, however it ends (a
// crash, its time limit): no child, nor anything it starts, outlives the
// test. A process that a test started (orvat.exe running a test app) runs in
// that job already, and so do its children. A start that failed is a failure wherever it is read: its exit
// code is kNeverStarted, never 0.
#ifndef ORVAT_TESTS_SUPPORT_PROCESS_RUNNER_H_
#define ORVAT_TESTS_SUPPORT_PROCESS_RUNNER_H_

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/owned_handles.h"
#include "executable_folder.h"

namespace orvat::test {

// The exit code of a process that could not be started. No program of ours
// ends with it.
inline constexpr DWORD kNeverStarted = 0xDEAD5747;

// A started process; the handle to it closes with this object, which does
// not end the process.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(orvat::UniqueHandle process, DWORD id) : process_(std::move(process)), id_(id) {}

  // Whether it was started at all.
  explicit operator bool() const { return process_ != nullptr; }
  HANDLE handle() const { return process_.get(); }
  DWORD id() const { return id_; }

  // Whether it has ended, waiting up to `wait_ms` for it.
  bool Ended(DWORD wait_ms = 0) const;
  // Its exit code; STILL_ACTIVE while it runs, kNeverStarted when it was
  // never started.
  DWORD ExitCode() const;

 private:
  orvat::UniqueHandle process_;
  DWORD id_ = 0;
};

// Starts `program` with `command_line_tail` after its quoted path, in the
// program's folder, sharing this process's standard streams, and returns at
// once. Empty when it could not be started, which is written on stderr.
ChildProcess StartProcess(const std::wstring& program, const std::wstring& command_line_tail);

struct ProcessOutcome {
  bool started = false;
  bool timed_out = false;
  DWORD exit_code = kNeverStarted;  // err then says why
  std::string out;  // stdout, with '\r' removed
  std::string err;  // stderr, with '\r' removed
  double seconds = 0;
  int64_t started_at = 0;  // performance counter, just before the process was created
  int64_t ended_at = 0;    // performance counter, once it had ended
};

// A program started as StartProcess does, with its stdout and stderr
// collected as they come, so that a test can wait for a line while it runs.
// Environment variables in `extra_environment` ("NAME=value") are added to
// the inherited ones, in place of any of the same name. One still running when this object goes is killed.
class RunningProcess {
 public:
  RunningProcess(const std::wstring& program, const std::wstring& command_line_tail,
                 const std::vector<std::wstring>& extra_environment = {});
  ~RunningProcess();
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;

  bool started() const { return static_cast<bool>(child_); }
  DWORD id() const { return child_.id(); }
  HANDLE process() const { return child_.handle(); }

  // Waits up to `timeout_ms` for its stdout, without '\r', to hold `text`;
  // false when it ended or the time ran out first.
  bool WaitForOutput(const std::string& text, DWORD timeout_ms);
  // Waits up to `timeout_ms` for its end (a program still running then is
  // killed) and gives all it wrote.
  ProcessOutcome Finish(DWORD timeout_ms);

 private:
  void Collect(orvat::UniqueHandle pipe, std::string* text);
  void JoinReaders();
  std::string OutSoFar();

  ChildProcess child_;
  int64_t started_at_ = 0;
  std::mutex lock_;  // guards the two texts
  std::string out_, err_;
  std::thread out_thread_, err_thread_;
};

// Runs `program` as RunningProcess does and waits up to `timeout_ms` for its
// end; a program still running then is killed.
ProcessOutcome RunProcess(const std::wstring& program, const std::wstring& command_line_tail,
                          DWORD timeout_ms = 30000,
                          const std::vector<std::wstring>& extra_environment = {});

// Lines of `text`, without their terminators.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_PROCESS_RUNNER_H_
