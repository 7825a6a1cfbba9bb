// For tests that run a host with a test app and read what the app reported:
// lines of "KEY value..." on the host's stdout (see e2e_app.h).
#ifndef ORVAT_TESTS_SUPPORT_E2E_REPORT_H_
#define ORVAT_TESTS_SUPPORT_E2E_REPORT_H_

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "process_runner.h"

namespace orvat::test::e2e {

// The folder build/testbeds/<testbed>, without a trailing separator.
inline std::wstring TestbedFolder(const std::wstring& testbed) {
  return ExecutableFolder() + L"..\\testbeds\\" + testbed;
}

// A program laid out in that folder.
inline std::wstring Testbed(const std::wstring& testbed, const wchar_t* program = L"orvat.exe") {
  return TestbedFolder(testbed) + L"\\" + program;
}

// The rest of each line that starts with `key` and a space, in order.
inline std::vector<std::string> Reported(const std::string& out, const std::string& key) {
  std::vector<std::string> values;
  for (const std::string& line : SplitLines(out)) {
    if (line.compare(0, key.size() + 1, key + " ") == 0)
      values.push_back(line.substr(key.size() + 1));
  }
  return values;
}

// The one value reported under `key`; "<missing>" or "<repeated>" otherwise.
inline std::string ReportedOnce(const std::string& out, const std::string& key) {
  const std::vector<std::string> values = Reported(out, key);
  if (values.empty()) return "<missing>";
  if (values.size() > 1) return "<repeated>";
  return values.front();
}

// The whitespace-separated fields of a reported value.
inline std::vector<std::string> Fields(const std::string& value) {
  std::istringstream stream(value);
  std::vector<std::string> fields;
  for (std::string field; stream >> field;) fields.push_back(field);
  return fields;
}

}  // namespace orvat::test::e2e

#endif  // ORVAT_TESTS_SUPPORT_E2E_REPORT_H_
