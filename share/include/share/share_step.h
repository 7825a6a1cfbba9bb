// The start-up share step: hands a share to the Flutter side as "--share"
// followed by the payload, after every command-line argument.
#ifndef ORVAT_SHARE_SHARE_STEP_H_
#define ORVAT_SHARE_SHARE_STEP_H_

#include <string>
#include <vector>

// How the step learns of a share; swapped for a fixed one in test builds.
struct ShareActivation {
  bool (*is_packaged)();
  // The payload of a share-target activation, or the empty string.
  std::wstring (*read_payload)();
};

// Only a packaged process is asked for a payload. A non-empty payload is
// printed as "share: <payload>" on standard output and appended, converted to
// UTF-8, after "--share".
void RunShareStep(const ShareActivation& activation, std::vector<std::string>& arguments);

#endif  // ORVAT_SHARE_SHARE_STEP_H_
