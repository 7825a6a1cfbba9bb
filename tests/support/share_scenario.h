// The share platform stand-in's scenario file, as a C++ test writes it: the
// same lines and escapes as standin/share_platform/share_scenario.py, the
// writer of the Python tests and the run command (the format is in
// standin/share_platform/README.md).
#ifndef ORVAT_TESTS_SUPPORT_SHARE_SCENARIO_H_
#define ORVAT_TESTS_SUPPORT_SHARE_SCENARIO_H_

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/owned_handles.h"

namespace orvat::test {

// A value as a scenario line holds it: a backslash doubled, \uXXXX for a
// control character. UTF-8 carries the rest as it is.
inline std::string EscapeScenarioValue(std::string_view utf8) {
  std::string escaped;
  escaped.reserve(utf8.size());
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      escaped += "\\\\";
    } else if (byte < 0x20) {
      char unit[8];
      std::snprintf(unit, sizeof unit, "\\u%04x", byte);
      escaped += unit;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// What a share offers, UTF-8; a format left empty is not offered, and an
// empty file list offers storage items without any.
struct ShareOffer {
  std::optional<std::string> text;
  std::optional<std::string> uri;
  std::optional<std::vector<std::string>> files;
};

// A packaged process activated as a share target that offers `offer`.
inline std::vector<std::string> ShareScenarioLines(const ShareOffer& offer) {
  std::vector<std::string> lines = {"packaged yes", "activation share"};
  if (offer.text) lines.push_back("text " + EscapeScenarioValue(*offer.text));
  if (offer.uri) lines.push_back("uri " + EscapeScenarioValue(*offer.uri));
  if (offer.files) {
    lines.push_back("files");
    for (const std::string& path : *offer.files) lines.push_back("file " + EscapeScenarioValue(path));
  }
  return lines;
}

// Writes the scenario's lines to `path`; false when the file could not be
// written whole.
inline bool WriteShareScenario(const std::wstring& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  HANDLE opened = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return false;
  const UniqueHandle file(opened);
  DWORD written = 0;
  return WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_SHARE_SCENARIO_H_
