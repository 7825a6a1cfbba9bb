/*
 * Fetches the system's message for an error code and prints it with the failed call's name.
 */
#include "base/system_error.h"

#include <cstdio>

#include "base/owned_handles.h"

namespace orvat {

std::string SystemErrorText(DWORD error) {
  char* buffer = nullptr;
  // No arguments are passed, so inserts such as %1 must stay unexpanded.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  // Owned before the copy, so the buffer is freed even if that throws.
  const UniqueLocalMemory<char> owned(buffer);
  std::string text(buffer != nullptr ? buffer : "", length);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

void ReportSystemFailure(const char* call, DWORD error) noexcept {
  std::string text;
  // An exception leaving this noexcept function would end the program.
  try {
    text = SystemErrorText(error);
  } catch (...) {
    text.clear();
  }
  std::fprintf(stderr, "%s failed with error %lu: %s\n", call, static_cast<unsigned long>(error),
               text.c_str());
  std::fflush(stderr);
}

}  // namespace orvat
