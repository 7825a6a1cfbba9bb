#include "scenario.h"

#include <cstdlib>
#include <cwchar>

#include "ledger.h"

namespace orvat::standin::share {
namespace {

constexpr wchar_t kScenarioVariable[] = L"ORVAT_SHARE_SCENARIO";

struct KindName {
  const char* name;
  std::optional<INT32> kind;
};

// An empty kind is a valid choice here, not a failed look-up; ParseLine reports an unknown name
// through its return value.
constexpr KindName kKinds[] = {
    {"none", std::nullopt}, {"launch", 0}, {"share", 2}, {"file", 3}, {"protocol", 4},
};

struct StatusName {
  const char* name;
  INT32 status;
};

constexpr StatusName kStatuses[] = {{"completed", 1}, {"cancelled", 2}, {"error", 3}};

Scenario& MutableScenario() {
  static Scenario scenario;
  return scenario;
}

// UTF-8 to UTF-16, then the escapes \\, \n and \uXXXX (which may name a lone
// surrogate or NUL, so a test can share any UTF-16 it likes).
bool Decode(const std::string& utf8, std::wstring& out) {
  std::wstring wide;
  // MultiByteToWideChar fails on a length of zero, so empty text skips it and decodes to an empty
  // string.
  if (!utf8.empty()) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                           static_cast<int>(utf8.size()), nullptr, 0);
    // MB_ERR_INVALID_CHARS makes ill-formed UTF-8 give 0 here. The length includes no terminator,
    // because the call got an explicit byte count.
    if (length <= 0) return false;
    wide.resize(length);
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        &wide[0], length);
  }
  out.clear();
  for (size_t i = 0; i < wide.size(); ++i) {
    if (wide[i] != L'\\') {
      out += wide[i];
      continue;
    }
    // A backslash at the very end has nothing to escape.
    if (i + 1 >= wide.size()) return false;
    const wchar_t escaped = wide[++i];
    if (escaped == L'\\') {
      out += L'\\';
    } else if (escaped == L'n') {
      out += L'\n';
    } else if (escaped == L'u' && i + 4 < wide.size()) {
      const std::wstring digits = wide.substr(i + 1, 4);
      wchar_t* end = nullptr;
      const unsigned long unit = std::wcstoul(digits.c_str(), &end, 16);
      if (end != digits.c_str() + 4) return false;
      out += static_cast<wchar_t>(unit);
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

bool ParseOutcome(const std::string& value, ReadOutcome& outcome) {
  const size_t space = value.find(' ');
  // Without a space, find gives npos and substr takes the whole value.
  const std::string name = value.substr(0, space);
  for (const StatusName& entry : kStatuses) {
    if (name != entry.name) continue;
    outcome.status = entry.status;
    // Clears the code that an earlier outcome line for the same read may have left.
    outcome.error = S_OK;
    if (entry.status == 3) {
      if (space == std::string::npos) return false;
      // The code is hexadecimal: "error 80004005" stores 0x80004005, which is negative as an
      // HRESULT.
      outcome.error = static_cast<HRESULT>(std::strtoul(value.c_str() + space + 1, nullptr, 16));
    }
    return true;
  }
  return false;
}

bool ParseLine(const std::string& key, const std::string& value, Scenario& s) {
  std::wstring wide;
  if (key == "packaged") {
    s.packaged = value == "yes";
    return value == "yes" || value == "no";
  }
  if (key == "activation") {
    for (const KindName& entry : kKinds) {
      if (value == entry.name) {
        s.kind = entry.kind;
        return true;
      }
    }
    return false;
  }
  if (key == "share-target-interface") {
    s.share_target_interface = value == "yes";
    return value == "yes" || value == "no";
  }
  if (key == "refuse-class" || key == "text" || key == "uri" || key == "file" || key == "record") {
    if (!Decode(value, wide)) return false;
    if (key == "refuse-class") s.refused_classes.push_back(wide);
    if (key == "text") s.text = wide;
    if (key == "uri") s.uri = wide;
    if (key == "record") s.record_path = wide;
    if (key == "file") {
      if (!s.item_paths) s.item_paths.emplace();
      s.item_paths->push_back(wide);
    }
    return true;
  }
  if (key == "files") {
    if (!s.item_paths) s.item_paths.emplace();
    return value.empty();
  }
  if (key == "timing") {
    if (value == "at-once") {
      s.timing = Timing::kAtOnce;
    } else if (value == "while-setting-handler") {
      s.timing = Timing::kWhileSettingHandler;
    } else if (value == "never") {
      s.timing = Timing::kNever;
    } else if (value == "from-another-process") {
      s.timing = Timing::kFromAnotherProcess;
    } else if (value.rfind("later ", 0) == 0) {
      s.timing = Timing::kLater;
      s.delay_ms = std::strtoul(value.c_str() + 6, nullptr, 10);
    } else {
      return false;
    }
    return true;
  }
  if (key == "refuse-report") {
    const size_t space = value.find(' ');
    if (space == std::string::npos) return false;
    const std::string report = value.substr(0, space);
    if (report != "started" && report != "data-retrieved" && report != "completed" &&
        report != "error") {
      return false;
    }
    const HRESULT answer =
        static_cast<HRESULT>(std::strtoul(value.c_str() + space + 1, nullptr, 16));
    if (SUCCEEDED(answer)) return false;
    s.refused_reports.push_back({report, answer});
    return true;
  }
  if (key == "outcome") {
    const size_t space = value.find(' ');
    if (space == std::string::npos) return false;
    const std::string read = value.substr(0, space);
    const std::string rest = value.substr(space + 1);
    if (read == "text") return ParseOutcome(rest, s.text_read);
    if (read == "uri") return ParseOutcome(rest, s.uri_read);
    if (read == "files") return ParseOutcome(rest, s.items_read);
    return false;
  }
  return false;
}

}  // namespace

bool ParseScenario(const std::string& text, Scenario& scenario, std::string& error) {
  // Starts from the defaults, so nothing carries over from an earlier parse. After a failure the
  // lines before the faulty one remain applied.
  scenario = Scenario();
  size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    // The last line may lack its newline; start then moves past the end and the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Skipped lines still advance number, so the error names the line as an editor counts it.
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    if (!ParseLine(key, value, scenario)) {
      error = "line " + std::to_string(number) + " is not understood: " + line;
      return false;
    }
  }
  return true;
}

const Scenario& CurrentScenario() { return MutableScenario(); }

bool LoadScenario() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(kScenarioVariable, path, MAX_PATH);
  // 0 means unset or empty. For a buffer that is too small the call returns the size it needs, so
  // such a path counts as none named.
  if (length == 0 || length >= MAX_PATH) return false;
  const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    Misuse("scenario", "the file ORVAT_SHARE_SCENARIO names cannot be read");
  std::string text;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  std::string error;
  if (!ParseScenario(text, MutableScenario(), error)) Misuse("scenario", error);
  return true;
}

}  // namespace orvat::standin::share
