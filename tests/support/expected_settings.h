// The system settings a test run was started with, as the harness was asked
// for them: options on the test's command line, --expect-dpi=N (96 without
// one) and --expect-theme=light|dark|unset (light without one). Tests compare
// them with what the system reports, so a run whose settings were not applied
// fails loudly.
#ifndef ORVAT_TESTS_SUPPORT_EXPECTED_SETTINGS_H_
#define ORVAT_TESTS_SUPPORT_EXPECTED_SETTINGS_H_

#include <windows.h>

#include <cwchar>
#include <string>

namespace orvat::test {

// The value of `--<name>=...` on this process's command line, up to the next
// space; `fallback` without the option.
inline std::wstring ExpectedSetting(const wchar_t* name, const wchar_t* fallback) {
  const std::wstring option = std::wstring(L"--") + name + L"=";
  const wchar_t* found = std::wcsstr(GetCommandLineW(), option.c_str());
  if (found == nullptr) return fallback;
  const wchar_t* value = found + option.size();
  return std::wstring(value, std::wcscspn(value, L" \t\""));
}

inline unsigned ExpectedDpi() {
  const std::wstring dpi = ExpectedSetting(L"expect-dpi", L"96");
  return static_cast<unsigned>(std::wcstoul(dpi.c_str(), nullptr, 10));
}

// "light", "dark" or "unset" (no AppsUseLightTheme value at all).
inline std::string ExpectedTheme() {
  const std::wstring theme = ExpectedSetting(L"expect-theme", L"light");
  return std::string(theme.begin(), theme.end());
}

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_EXPECTED_SETTINGS_H_
