/*
 * Gives the process a console for its output streams on request, and turns the command line into
 * UTF-8 arguments.
 */
#include "host/startup.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

#include "base/owned_handles.h"
#include "base/system_error.h"
#include "base/utf8.h"
#include "embedding/flutter_desktop_api.h"

namespace orvat {

void AttachDebugConsole() {
  // Fails when the process already has a console; its streams are then left as they are.
  if (!AllocConsole()) {
    return;
  }
  FILE* unused = nullptr;
  if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) {
    _dup2(_fileno(stdout), 1);
  }
  if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) {
    _dup2(_fileno(stdout), 2);
  }
  std::ios::sync_with_stdio(true);
  // Comes last, so the engine picks up the streams as reopened above.
  FlutterDesktopResyncOutputStreams();
}

std::vector<std::string> CommandLineArgumentsUtf8() {
  int count = 0;
  const UniqueLocalMemory<wchar_t*> arguments(CommandLineToArgvW(GetCommandLineW(), &count));
  if (arguments == nullptr) {
    ReportSystemFailure("CommandLineToArgvW", GetLastError());
    return {};
  }
  std::vector<std::string> utf8_arguments;
  utf8_arguments.reserve(count > 1 ? static_cast<size_t>(count - 1) : 0);
  // Index 0 is the program name: with a count of 3, two strings are returned.
  for (int i = 1; i < count; ++i) {
    utf8_arguments.push_back(ToUtf8(arguments.get()[i]));
  }
  return utf8_arguments;
}

}  // namespace orvat
