// The start-up share step: hands a share to the Flutter side as "--share"
// followed by the payload, after every command-line argument.
#ifndef ORVAT_SHARE_SHARE_STEP_H_
#define ORVAT_SHARE_SHARE_STEP_H_

#include <string>
#include <vector>

namespace orvat {

// The two questions the step asks; a fixed pair stands in for the platform's
// in test builds.
struct ShareQueries {
  bool (*is_packaged)();
  // The payload of a share-target activation, or the empty string.
  std::wstring (*read_payload)();
};

// Only a packaged process is asked for a payload. A non-empty payload is
// printed as "share: <payload>" on standard output and appended, converted to
// UTF-8, after "--share".
void AppendSharedPayload(const ShareQueries& queries, std::vector<std::string>& arguments);

// The queries that start-up uses. Exactly one library defines them: the
// platform's (orvat_share_platform), or a fixed pair for test builds of the
// executable, chosen at link time.
const ShareQueries& StartupShareQueries();

}  // namespace orvat

#endif  // ORVAT_SHARE_SHARE_STEP_H_
