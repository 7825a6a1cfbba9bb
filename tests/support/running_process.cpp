/*
 * Runs a child process with its output captured by two reader threads, and finds the main window
 * of a process by its id. The constructor makes the pipes, launches the child and gives each
 * thread a read end to own; both append under one lock that the polling side shares. Ending
 * follows a fixed order, process first and threads second, because the readers run until the write
 * ends close.
 */
#include "running_process.h"

#include "base/window_names.h"
#include "process_launch.h"

namespace {

constexpr DWORD kPollMs = 10;

// Owns `pipe` and closes it when the reads end, so the caller must have given the handle up. The
// lock and the text are references and must outlive the thread.
void ReadInto(HANDLE pipe, std::mutex& lock, std::string& text) {
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(pipe, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    const std::lock_guard<std::mutex> hold(lock);
    text.append(buffer, read);
  }
  CloseHandle(pipe);
}

struct WindowSearch {
  DWORD process_id;
  HWND found;
};

// Called for one top-level window at a time: TRUE goes on to the next, FALSE stops at the first
// whose process and class both match.
BOOL CALLBACK TakeMainWindow(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (owner != search.process_id || wcscmp(name, orvat::kMainWindowClassName) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace

RunningProcess::RunningProcess(const std::wstring& program, const std::wstring& command_line_tail,
                               const std::vector<std::wstring>& extra_environment) {
  OutputPipes pipes = MakeOutputPipes();
  if (!pipes.ok) return;
  PROCESS_INFORMATION started = {};
  QueryPerformanceCounter(&start_);
  if (!LaunchProcess(program, command_line_tail, extra_environment, pipes, started)) return;
  process_.reset(started.hProcess);
  thread_.reset(started.hThread);
  id_ = started.dwProcessId;
  // Only the child holds the write ends now, so the reads end with it.
  pipes.out_write.reset();
  pipes.err_write.reset();
  // release() hands the raw handle to the thread, which closes it; std::ref is needed because
  // std::thread otherwise copies its arguments.
  out_reader_ = std::thread(ReadInto, pipes.out_read.release(), std::ref(lock_), std::ref(out_));
  err_reader_ = std::thread(ReadInto, pipes.err_read.release(), std::ref(lock_), std::ref(err_));
}

RunningProcess::~RunningProcess() {
  if (process_ != nullptr && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.get(), 99);
    WaitForSingleObject(process_.get(), INFINITE);
  }
  if (out_reader_.joinable()) out_reader_.join();
  if (err_reader_.joinable()) err_reader_.join();
}

std::string RunningProcess::OutSoFar() {
  const std::lock_guard<std::mutex> hold(lock_);
  return WithoutCarriageReturns(out_);
}

bool RunningProcess::WaitForOutput(const std::string& text, DWORD timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  while (OutSoFar().find(text) == std::string::npos) {
    // Only the stdout reader is joined here, as only that text is searched; the stderr reader is
    // left for Finish or the destructor, whose joinable() checks allow for either state.
    if (process_ == nullptr || WaitForSingleObject(process_.get(), 0) != WAIT_TIMEOUT) {
      // What it wrote last may still be in the pipe.
      if (out_reader_.joinable()) out_reader_.join();
      return OutSoFar().find(text) != std::string::npos;
    }
    if (GetTickCount64() >= deadline) return false;
    Sleep(kPollMs);
  }
  return true;
}

ProcessOutcome RunningProcess::Finish(DWORD timeout_ms) {
  ProcessOutcome outcome;
  if (process_ == nullptr) return outcome;
  outcome.started = true;
  if (WaitForSingleObject(process_.get(), timeout_ms) == WAIT_TIMEOUT) {
    outcome.timed_out = true;
    TerminateProcess(process_.get(), 99);
    WaitForSingleObject(process_.get(), INFINITE);
  }
  FILETIME created, exited, kernel, user;
  GetProcessTimes(process_.get(), &created, &exited, &kernel, &user);
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  // The times come from the system's record of the process, so a late call to Finish does not
  // lengthen them. FILETIME counts 100-nanosecond units: a difference of 25,000,000 gives 2.5
  // seconds.
  outcome.seconds = static_cast<double>(ticks(exited) - ticks(created)) / 1e7;
  if (out_reader_.joinable()) out_reader_.join();
  if (err_reader_.joinable()) err_reader_.join();
  GetExitCodeProcess(process_.get(), &outcome.exit_code);
  const std::lock_guard<std::mutex> hold(lock_);
  outcome.out = WithoutCarriageReturns(out_);
  outcome.err = WithoutCarriageReturns(err_);
  return outcome;
}

HWND MainWindowOfProcess(DWORD process_id) {
  WindowSearch search{process_id, nullptr};
  // The result is not used, since EnumWindows also returns FALSE when the callback stops it on a
  // match; `found` stays null when no window matched.
  EnumWindows(TakeMainWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}
