/*
 * Replaces the shown arguments and share with a later start's and counts that start.
 */
#include "later_start.h"

#include <utility>

#include "demo_options.h"

namespace orvat::standin::demo {

void TakeLaterStart(DemoContent& content, std::vector<std::string> arguments) {
  // Parsed first, because the move below gives the list away.
  content.share_payload = ParseDemoOptions(arguments).share_payload;
  content.arguments = std::move(arguments);
  ++content.later_starts;
}

}  // namespace orvat::standin::demo
