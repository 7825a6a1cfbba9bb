// The share activation that start-up uses. Exactly one library defines it:
// the real one over the Windows Runtime, or a fixed one for test builds of the
// executable, chosen at link time.
#ifndef ORVAT_SHARE_STARTUP_SHARE_ACTIVATION_H_
#define ORVAT_SHARE_STARTUP_SHARE_ACTIVATION_H_

#include "share/share_step.h"

const ShareActivation& StartupShareActivation();

#endif  // ORVAT_SHARE_STARTUP_SHARE_ACTIVATION_H_
