#include "strict_switches.h"

#include <windows.h>

#include <string>
#include <vector>

#include "handle_registry.h"

namespace orvat::standin::engine {

namespace {

constexpr char kVariable[] = "ORVAT_ENGINE_STANDIN_STRICT";

struct KnownSwitch {
  StrictSwitch which;
  const char* name;
};

constexpr KnownSwitch kKnownSwitches[] = {
    {StrictSwitch::kDeafTeardown, "deaf-teardown"},
    {StrictSwitch::kNoDestroyInCallback, "no-destroy-in-callback"},
    {StrictSwitch::kAppCallsOnUiThread, "app-calls-on-ui-thread"},
    {StrictSwitch::kRefuseHostMessages, "refuse-host-messages"},
};

// The names the variable lists, empty ones left out.
std::vector<std::string> NamedSwitches() {
  char value[1024];
  const DWORD length = GetEnvironmentVariableA(kVariable, value, sizeof(value));
  if (length == 0) return {};
  if (length >= sizeof(value)) {
    FailMisuse(kVariable, "longer than any list of switches");
  }
  std::vector<std::string> names;
  const std::string list(value, length);
  for (size_t begin = 0; begin <= list.size();) {
    size_t end = list.find(',', begin);
    if (end == std::string::npos) end = list.size();
    if (end > begin) names.push_back(list.substr(begin, end - begin));
    begin = end + 1;
  }
  return names;
}

const KnownSwitch* Known(const std::string& name) {
  for (const KnownSwitch& known : kKnownSwitches) {
    if (name == known.name) return &known;
  }
  return nullptr;
}

}  // namespace

void RequireKnownStrictSwitches() {
  for (const std::string& name : NamedSwitches()) {
    if (Known(name) == nullptr) {
      const std::string what = "names no switch \"" + name + "\"";
      FailMisuse(kVariable, what.c_str());
    }
  }
}

bool StrictSwitchOn(StrictSwitch which) {
  bool on = false;
  for (const std::string& name : NamedSwitches()) {
    const KnownSwitch* known = Known(name);
    if (known == nullptr) {
      const std::string what = "names no switch \"" + name + "\"";
      FailMisuse(kVariable, what.c_str());
    }
    on = on || known->which == which;
  }
  return on;
}

}  // namespace orvat::standin::engine
