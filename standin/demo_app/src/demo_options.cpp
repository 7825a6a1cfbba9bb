/*
 * Turns the entry arguments into DemoOptions: the share pair is taken off the end first, then what
 * is left is scanned for the flag and the durations, a later valid duration replacing an earlier
 * one.
 */
#include "demo_options.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace orvat::standin::demo {
namespace {

std::optional<uint32_t> ParseDuration(std::string_view digits) {
  // Nine digits reach 999999999 at most, which fits uint32_t, so the loop cannot overflow before
  // the cut to kMaxHoldMs.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  uint32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return std::min(value, kMaxHoldMs);
}

}  // namespace

DemoOptions ParseDemoOptions(const std::vector<std::string>& arguments) {
  DemoOptions options;
  size_t end = arguments.size();
  // Shortening the range keeps a payload such as "--scripted" from being read as a flag.
  if (end >= 2 && arguments[end - 2] == kShareFlag) {
    options.share_payload = arguments[end - 1];
    end -= 2;
  }
  const std::pair<std::string_view, uint32_t*> durations[] = {
      {kHoldPrefix, &options.hold_ms},
      {kAwaitLaterStartPrefix, &options.await_later_start_ms},
  };
  for (size_t i = 0; i < end; ++i) {
    const std::string_view argument(arguments[i]);
    if (argument == kScriptedFlag) options.scripted = true;
    for (const auto& [prefix, milliseconds] : durations) {
      if (argument.substr(0, prefix.size()) != prefix) continue;
      if (const std::optional<uint32_t> value = ParseDuration(argument.substr(prefix.size()))) {
        *milliseconds = *value;
      }
    }
  }
  return options;
}

}  // namespace orvat::standin::demo
