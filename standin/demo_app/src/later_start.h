// What the page shows once a later start of Orvat handed its arguments to
// this window.
#ifndef ORVAT_DEMO_APP_LATER_START_H_
#define ORVAT_DEMO_APP_LATER_START_H_

#include <string>
#include <vector>

#include "demo_text.h"
#include "method_calls.h"

namespace orvat::standin::demo {

// The later start's arguments take the place of the ones shown, its share,
// read from them as the entry arguments are read, that of the share shown
// (with none, the page shows no share), and its working directory is shown
// with them. What came from another process is read like entry arguments:
// as data.
void TakeLaterStart(DemoContent& content, LaterStartCall later);

}  // namespace orvat::standin::demo

#endif  // ORVAT_DEMO_APP_LATER_START_H_
