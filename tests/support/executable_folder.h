// Where this process's executable lies, for finding the programs and
// libraries built beside it.
#ifndef ORVAT_TESTS_SUPPORT_EXECUTABLE_FOLDER_H_
#define ORVAT_TESTS_SUPPORT_EXECUTABLE_FOLDER_H_

#include <windows.h>

#include <string>

namespace orvat::test {

// The folder of this process's executable, with a trailing backslash.
inline std::wstring ExecutableFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring program(path, length);
  return program.substr(0, program.find_last_of(L"\\/") + 1);
}

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_EXECUTABLE_FOLDER_H_
