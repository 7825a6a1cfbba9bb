// What the demo's entry arguments ask of it.
#ifndef ORVAT_DEMO_APP_DEMO_OPTIONS_H_
#define ORVAT_DEMO_APP_DEMO_OPTIONS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvat::standin::demo {

inline constexpr char kScriptedFlag[] = "--scripted";
inline constexpr char kHoldPrefix[] = "--hold-ms=";
inline constexpr char kAwaitLaterStartPrefix[] = "--await-later-start-ms=";
inline constexpr char kShareFlag[] = "--share";
// A hold is for a screenshot or a look, and a wait for a later start for
// whoever makes one; neither is a way to keep the tour from ending.
inline constexpr uint32_t kMaxHoldMs = 60000;

struct DemoOptions {
  bool scripted = false;
  uint32_t hold_ms = 0;  // scripted: how long the first picture stays
  // Scripted: how long the tour waits, at its end, for a later start to show
  // (then held for hold_ms too); 0: it does not wait.
  uint32_t await_later_start_ms = 0;
  std::optional<std::string> share_payload;
};

// The share step appends "--share" and the payload after every other
// argument, so only a "--share" in the second-to-last place introduces a
// payload; one typed anywhere else is an ordinary argument. A hold that is
// not a plain decimal number is ignored; a longer one is cut to kMaxHoldMs;
// so is a wait for a later start.
DemoOptions ParseDemoOptions(const std::vector<std::string>& arguments);

}  // namespace orvat::standin::demo

#endif  // ORVAT_DEMO_APP_DEMO_OPTIONS_H_
