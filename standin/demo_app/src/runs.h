// The demo's two ways of running: waiting for the user, or an unattended
// tour of everything the app can ask of the host's window.
#ifndef ORVAT_DEMO_APP_RUNS_H_
#define ORVAT_DEMO_APP_RUNS_H_

#include <cstdint>

#include "demo_options.h"
#include "demo_page.h"
#include "host_window.h"

namespace orvat::standin::demo {

void RunInteractive(const OrvatAppHost& app, const HostWindow& window, DemoPage& page);

// Prints one line per step and closes the window at the end, whatever the
// outcome, so an unattended run always ends.
void RunScripted(const OrvatAppHost& app, const HostWindow& window, DemoPage& page,
                 const DemoOptions& options);

}  // namespace orvat::standin::demo

#endif  // ORVAT_DEMO_APP_RUNS_H_
