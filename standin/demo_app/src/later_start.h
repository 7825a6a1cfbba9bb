// What the page shows once a later start of Orvat handed its arguments to
// this window.
#ifndef ORVAT_DEMO_APP_LATER_START_H_
#define ORVAT_DEMO_APP_LATER_START_H_

#include <string>
#include <vector>

#include "demo_text.h"

namespace orvat::standin::demo {

// The later start's arguments take the place of the ones shown, and its
// share, read from them as the entry arguments are read, that of the share
// shown; with none, the page shows no share. The list came from another
// process and is read like entry arguments: as data.
void TakeLaterStart(DemoContent& content, std::vector<std::string> arguments);

}  // namespace orvat::standin::demo

#endif  // ORVAT_DEMO_APP_LATER_START_H_
