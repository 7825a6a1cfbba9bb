#include "process_runner.h"

#include <thread>

#include "base/owned_handles.h"
#include "process_launch.h"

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

}  // namespace

ProcessOutcome RunProcess(const std::wstring& program, const std::wstring& command_line_tail,
                          DWORD timeout_ms, const std::vector<std::wstring>& extra_environment) {
  ProcessOutcome outcome;
  OutputPipes pipes = MakeOutputPipes();
  if (!pipes.ok) return outcome;
  PROCESS_INFORMATION process = {};
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!LaunchProcess(program, command_line_tail, extra_environment, pipes, process)) {
    return outcome;
  }
  outcome.started = true;
  orvat::UniqueHandle process_handle(process.hProcess), thread_handle(process.hThread);
  // Our copies of the write ends go, so the reads end with the child.
  pipes.out_write.reset();
  pipes.err_write.reset();

  std::string out, err;
  std::thread out_thread([&] { out = ReadAll(pipes.out_read.get()); });
  std::thread err_thread([&] { err = ReadAll(pipes.err_read.get()); });
  if (WaitForSingleObject(process.hProcess, timeout_ms) == WAIT_TIMEOUT) {
    outcome.timed_out = true;
    TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  QueryPerformanceCounter(&end);
  out_thread.join();
  err_thread.join();
  GetExitCodeProcess(process.hProcess, &outcome.exit_code);
  outcome.seconds = static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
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

OutputPipes MakeOutputPipes() {
  OutputPipes pipes;
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
  if (!CreatePipe(&out_read, &out_write, &inheritable, 0)) return pipes;
  pipes.out_read.reset(out_read);
  pipes.out_write.reset(out_write);
  if (!CreatePipe(&err_read, &err_write, &inheritable, 0)) return pipes;
  pipes.err_read.reset(err_read);
  pipes.err_write.reset(err_write);
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  pipes.ok = true;
  return pipes;
}

bool LaunchProcess(const std::wstring& program, const std::wstring& command_line_tail,
                   const std::vector<std::wstring>& extra_environment, const OutputPipes& pipes,
                   PROCESS_INFORMATION& process) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = pipes.out_write.get();
  startup.hStdError = pipes.err_write.get();

  std::wstring command_line = L"\"" + program + L"\"";
  if (!command_line_tail.empty()) command_line += L" " + command_line_tail;
  const std::wstring folder = program.substr(0, program.find_last_of(L"\\/") + 1);
  std::vector<wchar_t> environment = EnvironmentBlock(extra_environment);
  return CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process) != FALSE;
}

std::string WithoutCarriageReturns(const std::string& text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c != '\r') clean.push_back(c);
  }
  return clean;
}
