/*
 * Converts in two calls, one to measure and one to write, and gives an empty string when either
 * returns 0.
 */
#include "base/utf8.h"

#include <windows.h>

namespace orvat {

std::string ToUtf8(const wchar_t* text) {
  if (text == nullptr) {
    return {};
  }
  // With -1 as the length the count includes the terminating zero.
  const int size =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  if (size == 0) {
    return {};
  }
  std::string utf8(static_cast<size_t>(size), '\0');
  const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, utf8.data(),
                                          size, nullptr, nullptr);
  if (written == 0) {
    return {};
  }
  // Drops the terminator that was written too: "abc" gives 4 bytes and keeps 3.
  utf8.resize(static_cast<size_t>(written) - 1);
  return utf8;
}

}  // namespace orvat
