/*
 * Binds the package check and the payload reader into one process-wide constant.
 */
#include "share/startup_share_activation.h"

#include "share/share_reader.h"

const ShareActivation& StartupShareActivation() {
  static const ShareActivation activation = {&IsPackagedProcess, &GetSharePayload};
  return activation;
}
