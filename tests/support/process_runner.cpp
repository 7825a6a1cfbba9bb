#include "process_runner.h"

#include <thread>

namespace orvat::test {

namespace {

std::string ReadAll(HANDLE pipe) {
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(pipe, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    text.append(buffer, read);
  }
  return text;
}

std::string WithoutCarriageReturns(std::string text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c != '\r') clean.push_back(c);
  }
  return clean;
}

std::vector<wchar_t> EnvironmentBlock(const std::vector<std::wstring>& extra) {
  std::vector<wchar_t> block;
  wchar_t* inherited = GetEnvironmentStringsW();
  for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1) {
    block.insert(block.end(), entry, entry + wcslen(entry) + 1);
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

// The child gets `out` and `err` as its standard output and error, and this
// process's standard input; with `environment` null, this process's
// environment.
ChildProcess Launch(const std::wstring& program, const std::wstring& command_line_tail, HANDLE out,
                    HANDLE err, wchar_t* environment) {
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
                      CREATE_UNICODE_ENVIRONMENT, environment,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    return ChildProcess();
  }
  CloseHandle(process.hThread);
  return ChildProcess(orvat::UniqueHandle(process.hProcess), process.dwProcessId);
}

}  // namespace

bool ChildProcess::Ended(DWORD wait_ms) const {
  return process_ != nullptr && WaitForSingleObject(process_.get(), wait_ms) == WAIT_OBJECT_0;
}

DWORD ChildProcess::ExitCode() const {
  DWORD exit_code = STILL_ACTIVE;
  if (process_ != nullptr) GetExitCodeProcess(process_.get(), &exit_code);
  return exit_code;
}

ChildProcess StartProcess(const std::wstring& program, const std::wstring& command_line_tail) {
  return Launch(program, command_line_tail, GetStdHandle(STD_OUTPUT_HANDLE),
                GetStdHandle(STD_ERROR_HANDLE), nullptr);
}

ProcessOutcome RunProcess(const std::wstring& program, const std::wstring& command_line_tail,
                          DWORD timeout_ms, const std::vector<std::wstring>& extra_environment) {
  ProcessOutcome outcome;
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
  if (!CreatePipe(&out_read, &out_write, &inheritable, 0) ||
      !CreatePipe(&err_read, &err_write, &inheritable, 0)) {
    return outcome;
  }
  orvat::UniqueHandle out_reader(out_read), out_writer(out_write), err_reader(err_read),
      err_writer(err_write);
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  std::vector<wchar_t> environment = EnvironmentBlock(extra_environment);

  outcome.started_at = Ticks();
  const ChildProcess child =
      Launch(program, command_line_tail, out_write, err_write, environment.data());
  if (!child) return outcome;
  outcome.started = true;
  // Our copies of the write ends go, so the reads end with the child.
  out_writer.reset();
  err_writer.reset();

  std::string out, err;
  std::thread out_thread([&] { out = ReadAll(out_read); });
  std::thread err_thread([&] { err = ReadAll(err_read); });
  if (!child.Ended(timeout_ms)) {
    outcome.timed_out = true;
    TerminateProcess(child.handle(), 99);
    child.Ended(INFINITE);
  }
  outcome.ended_at = Ticks();
  out_thread.join();
  err_thread.join();
  outcome.exit_code = child.ExitCode();
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  outcome.seconds = static_cast<double>(outcome.ended_at - outcome.started_at) / frequency.QuadPart;
  outcome.out = WithoutCarriageReturns(out);
  outcome.err = WithoutCarriageReturns(err);
  return outcome;
}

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
