#include "share/share_step.h"

#include "share/package_identity.h"
#include "share/share_payload.h"

const ShareQueries& StartupShareQueries() {
  static const ShareQueries queries = {&IsPackagedProcess, &GetSharePayload};
  return queries;
}
