// A message-only window for tests that need something to post to and a
// procedure that runs what arrives.
#ifndef ORVAT_TESTS_SUPPORT_MESSAGE_ONLY_WINDOW_H_
#define ORVAT_TESTS_SUPPORT_MESSAGE_ONLY_WINDOW_H_

#include <windows.h>

#include "base/owned_handles.h"

namespace orvat::test {

// Registers `class_name` with `procedure` the first time (later attempts fail
// harmlessly) and makes a message-only window of it; null if that fails.
inline orvat::UniqueWindow NewMessageOnlyWindow(const wchar_t* class_name, WNDPROC procedure) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name;
  RegisterClassW(&window_class);
  return orvat::UniqueWindow(CreateWindowExW(0, class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                             nullptr, GetModuleHandleW(nullptr), nullptr));
}

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_MESSAGE_ONLY_WINDOW_H_
