/*
 * Replaces the shown arguments, share and directory with a later start's, and counts it, which is
 * what DemoPage::AwaitLaterStart watches.
 */
#include "later_start.h"

#include <utility>

#include "demo_options.h"

namespace orvat::standin::demo {

void TakeLaterStart(DemoContent& content, LaterStartCall later) {
  // Has to come before the arguments are moved out on the next line.
  content.share_payload = ParseDemoOptions(later.arguments).share_payload;
  content.arguments = std::move(later.arguments);
  content.later_start_directory = std::move(later.working_directory);
  ++content.later_starts;
}

}  // namespace orvat::standin::demo
