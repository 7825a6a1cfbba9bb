/*
 * Supplies the package check and payload reader as one constant, built on the first call.
 */
#include "share/share_step.h"

#include "share/package_identity.h"
#include "share/winrt/runtime_share_payload.h"

namespace orvat {

const ShareQueries& StartupShareQueries() {
  static const ShareQueries queries = {&IsPackagedProcess, &GetSharePayload};
  return queries;
}

}  // namespace orvat
