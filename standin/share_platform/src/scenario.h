// The share a test asks for: read from the file that ORVAT_SHARE_SCENARIO
// names. The format is in the README beside this folder.
#ifndef ORVAT_STANDIN_SHARE_PLATFORM_SCENARIO_H_
#define ORVAT_STANDIN_SHARE_PLATFORM_SCENARIO_H_

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace orvat::standin::share {

// When an asynchronous read finishes.
enum class Timing {
  kAtOnce,               // already finished when handed out
  kLater,                // `delay_ms` later, on a thread of its own
  kWhileSettingHandler,  // inside put_Completed, on the caller's thread
  kNever,                // not at all
  kFromAnotherProcess,   // once the handler is set, on a thread of its own,
                         // delivered through the caller's apartment
};

struct ReadOutcome {
  INT32 status = 1;  // AsyncStatus: 1 completed, 2 cancelled, 3 error
  HRESULT error = S_OK;
};

// A report to the share operation that answers a failure.
struct ReportRefusal {
  std::string report;  // started, data-retrieved, completed, error
  HRESULT answer;
};

struct Scenario {
  bool packaged = false;
  std::optional<INT32> kind;  // none: GetActivatedEventArgs gives null
  bool share_target_interface = true;
  std::vector<std::wstring> refused_classes;
  std::optional<std::wstring> text;
  std::optional<std::wstring> uri;
  std::optional<std::vector<std::wstring>> item_paths;
  Timing timing = Timing::kAtOnce;
  DWORD delay_ms = 0;
  ReadOutcome text_read;
  ReadOutcome uri_read;
  ReadOutcome items_read;
  std::vector<ReportRefusal> refused_reports;
  std::wstring record_path;
};

// Parses the scenario text (UTF-8). On a fault returns false and says which
// line and why in `error`.
bool ParseScenario(const std::string& text, Scenario& scenario, std::string& error);

// The scenario in force; empty until LoadScenario.
const Scenario& CurrentScenario();
// Reads the file named by the environment; false when none is named.
bool LoadScenario();

}  // namespace orvat::standin::share

#endif  // ORVAT_STANDIN_SHARE_PLATFORM_SCENARIO_H_
