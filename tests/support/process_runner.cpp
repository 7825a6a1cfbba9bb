#include "process_runner.h"

#include <cstdio>
#include <thread>

namespace orvat::test {

namespace {

// Drops each '\r' wherever it stands, not just before a line feed: "a\r\nb\rc" becomes "a\nbc".
std::string WithoutCarriageReturns(const std::string& text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c != '\r') clean.push_back(c);
  }
  return clean;
}

// The name of a "NAME=value" entry, with its '='.
std::wstring EntryName(const wchar_t* entry) {
  const wchar_t* equals = wcschr(entry[0] == L'=' ? entry + 1 : entry, L'=');
  return equals == nullptr ? std::wstring(entry) : std::wstring(entry, equals + 1);
}

// This process's environment with `extra` ("NAME=value") in it: an entry of
// `extra` takes the place of an inherited one of the same name (names
// compared as Windows compares them, without regard to case), so that a
// test can turn off what every test inherits.
std::vector<wchar_t> EnvironmentBlock(const std::vector<std::wstring>& extra) {
  const auto replaced = [&extra](const wchar_t* entry) {
    const std::wstring name = EntryName(entry);
    for (const std::wstring& added : extra) {
      const std::wstring added_name = EntryName(added.c_str());
      if (CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), added_name.c_str(),
                               static_cast<int>(added_name.size()), TRUE) == CSTR_EQUAL) {
        return true;
      }
    }
    return false;
  };
  std::vector<wchar_t> block;
  wchar_t* inherited = GetEnvironmentStringsW();
  for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1) {
    if (!replaced(entry)) block.insert(block.end(), entry, entry + wcslen(entry) + 1);
  }
  FreeEnvironmentStringsW(inherited);
  for (const std::wstring& entry : extra) {
    block.insert(block.end(), entry.begin(), entry.end());
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

int64_t Ticks() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// Whether this process runs in a job already: a test app inside the
// orvat.exe that a test started, say.
bool InAJob() {
  BOOL in_job = FALSE;
  return IsProcessInJob(GetCurrentProcess(), nullptr, &in_job) && in_job;
}

// The job of a test's children; made once, by a process that runs in no job,
// and closed only by this process's end, which then ends everything in it.
HANDLE ChildrenJob() {
  static const HANDLE job = [] {
    const HANDLE made = CreateJobObjectW(nullptr, nullptr);
    if (made == nullptr) return made;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits,
                                 sizeof(limits))) {
      CloseHandle(made);
      return HANDLE(nullptr);
    }
    return made;
  }();
  return job;
}

// Puts the suspended child in the job that ends with the test: the job this
// process made, or, in a process that a test started, the test's own job,
// which the child is in already. A job of its own there would end the
// child with its starter, and a helper that watches the starter end (or
// outlives it on purpose) is the test's, not its starter's.
bool JoinChildrenJob(HANDLE child) {
  if (!InAJob()) {
    const HANDLE job = ChildrenJob();
    return job != nullptr && AssignProcessToJobObject(job, child);
  }
  BOOL in_job = FALSE;
  return IsProcessInJob(child, nullptr, &in_job) && in_job;
}

// Why a start failed, as a line; also written on stderr at once, so that it
// shows whoever reads the outcome.
std::string StartFailure(const std::wstring& program, const char* step, DWORD error) {
  char line[512];
  std::snprintf(line, sizeof(line), "could not start %ls: %s failed with error %lu\n",
                program.c_str(), step, error);
  std::fputs(line, stderr);
  std::fflush(stderr);
  return line;
}

// The child gets `out` and `err` as its standard output and error, and this
// process's standard input; with `environment` null, this process's
// environment. It runs only once it is in the children's job. Why it could
// not be started goes to `failure`.
ChildProcess Launch(const std::wstring& program, const std::wstring& command_line_tail, HANDLE out,
                    HANDLE err, wchar_t* environment, std::string* failure) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;

  std::wstring command_line = L"\"" + program + L"\"";
  if (!command_line_tail.empty()) command_line += L" " + command_line_tail;
  const std::wstring folder = program.substr(0, program.find_last_of(L"\\/") + 1);

  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, environment,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    *failure = StartFailure(program, "CreateProcessW", GetLastError());
    return ChildProcess();
  }
  orvat::UniqueHandle child(process.hProcess);
  const orvat::UniqueHandle main_thread(process.hThread);
  if (!JoinChildrenJob(child.get())) {
    *failure = StartFailure(program, "AssignProcessToJobObject", GetLastError());
    TerminateProcess(child.get(), kNeverStarted);
    return ChildProcess();
  }
  if (ResumeThread(main_thread.get()) == static_cast<DWORD>(-1)) {
    *failure = StartFailure(program, "ResumeThread", GetLastError());
    TerminateProcess(child.get(), kNeverStarted);
    return ChildProcess();
  }
  return ChildProcess(std::move(child), process.dwProcessId);
}

}  // namespace

bool ChildProcess::Ended(DWORD wait_ms) const {
  return process_ != nullptr && WaitForSingleObject(process_.get(), wait_ms) == WAIT_OBJECT_0;
}

DWORD ChildProcess::ExitCode() const {
  if (process_ == nullptr) return kNeverStarted;
  DWORD exit_code = STILL_ACTIVE;
  GetExitCodeProcess(process_.get(), &exit_code);
  return exit_code;
}

ChildProcess StartProcess(const std::wstring& program, const std::wstring& command_line_tail) {
  std::string failure;
  return Launch(program, command_line_tail, GetStdHandle(STD_OUTPUT_HANDLE),
                GetStdHandle(STD_ERROR_HANDLE), nullptr, &failure);
}

RunningProcess::RunningProcess(const std::wstring& program, const std::wstring& command_line_tail,
                               const std::vector<std::wstring>& extra_environment) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
  if (!CreatePipe(&out_read, &out_write, &inheritable, 0)) {
    err_ = StartFailure(program, "CreatePipe", GetLastError());
    return;
  }
  orvat::UniqueHandle out_reader(out_read), out_writer(out_write);
  if (!CreatePipe(&err_read, &err_write, &inheritable, 0)) {
    err_ = StartFailure(program, "CreatePipe", GetLastError());
    return;
  }
  orvat::UniqueHandle err_reader(err_read), err_writer(err_write);
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  std::vector<wchar_t> environment = EnvironmentBlock(extra_environment);

  started_at_ = Ticks();
  child_ = Launch(program, command_line_tail, out_write, err_write, environment.data(), &err_);
  if (!child_) return;
  // Our copies of the write ends go, so the reads end with the child.
  out_writer.reset();
  err_writer.reset();
  out_thread_ = std::thread(&RunningProcess::Collect, this, std::move(out_reader), &out_);
  err_thread_ = std::thread(&RunningProcess::Collect, this, std::move(err_reader), &err_);
}

RunningProcess::~RunningProcess() {
  // The child must be gone before the join, because its open write ends would keep the readers
  // waiting. After Finish the process has ended and the threads are joined, so nothing is left to
  // do here.
  if (child_ && !child_.Ended()) {
    TerminateProcess(child_.handle(), 99);
    child_.Ended(INFINITE);
  }
  JoinReaders();
}

void RunningProcess::Collect(orvat::UniqueHandle pipe, std::string* text) {
  char buffer[65536];
  DWORD read = 0;
  // The lock is taken only once a read has returned, so a silent child does not block OutSoFar.
  // ReadFile fails when the last write end closes, which ends the loop.
  while (ReadFile(pipe.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    const std::lock_guard<std::mutex> hold(lock_);
    text->append(buffer, read);
  }
}

void RunningProcess::JoinReaders() {
  if (out_thread_.joinable()) out_thread_.join();
  if (err_thread_.joinable()) err_thread_.join();
}

std::string RunningProcess::OutSoFar() {
  const std::lock_guard<std::mutex> hold(lock_);
  return WithoutCarriageReturns(out_);
}

bool RunningProcess::WaitForOutput(const std::string& text, DWORD timeout_ms) {
  constexpr DWORD kPollMs = 10;
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  // The text is searched before the child and the clock are checked, so output already collected
  // counts even with a timeout of 0.
  while (OutSoFar().find(text) == std::string::npos) {
    if (!child_ || child_.Ended()) {
      // What it wrote last may still be in the pipe.
      JoinReaders();
      return OutSoFar().find(text) != std::string::npos;
    }
    if (GetTickCount64() >= deadline) return false;
    Sleep(kPollMs);
  }
  return true;
}

ProcessOutcome RunningProcess::Finish(DWORD timeout_ms) {
  ProcessOutcome outcome;
  if (!child_) {
    outcome.err = err_;
    return outcome;
  }
  outcome.started = true;
  outcome.started_at = started_at_;
  if (!child_.Ended(timeout_ms)) {
    outcome.timed_out = true;
    TerminateProcess(child_.handle(), 99);
    child_.Ended(INFINITE);
  }
  outcome.ended_at = Ticks();
  JoinReaders();
  outcome.exit_code = child_.ExitCode();
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  outcome.seconds = static_cast<double>(outcome.ended_at - outcome.started_at) / frequency.QuadPart;
  const std::lock_guard<std::mutex> hold(lock_);
  outcome.out = WithoutCarriageReturns(out_);
  outcome.err = WithoutCarriageReturns(err_);
  return outcome;
}

ProcessOutcome RunProcess(const std::wstring& program, const std::wstring& command_line_tail,
                          DWORD timeout_ms, const std::vector<std::wstring>& extra_environment) {
  RunningProcess running(program, command_line_tail, extra_environment);
  return running.Finish(timeout_ms);
}

// A final line feed adds no empty line, but blank lines between others are kept: "a\n\nb\n" gives
// "a", "" and "b", and empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

}  // namespace orvat::test
