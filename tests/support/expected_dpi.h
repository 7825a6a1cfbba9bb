// The DPI a test run was started with, as the harness was asked for it
// (--expect-dpi=N on the command line; 96 without one). Tests compare it with
// what the system reports, so a run whose DPI was not applied fails loudly.
#ifndef ORVAT_TESTS_SUPPORT_EXPECTED_DPI_H_
#define ORVAT_TESTS_SUPPORT_EXPECTED_DPI_H_

#include <windows.h>

#include <cwchar>

inline unsigned ExpectedDpi() {
  constexpr wchar_t kOption[] = L"--expect-dpi=";
  const wchar_t* found = std::wcsstr(GetCommandLineW(), kOption);
  return found != nullptr
             ? static_cast<unsigned>(std::wcstoul(found + (sizeof(kOption) / sizeof(wchar_t) - 1),
                                                  nullptr, 10))
             : 96u;
}

#endif  // ORVAT_TESTS_SUPPORT_EXPECTED_DPI_H_
