// The stand-in share activation for test builds of the executable: it reports
// a packaged process activated as a share target with fixed, awkward content.
#ifndef ORVAT_SHARE_TESTING_TEST_SHARE_PAYLOAD_H_
#define ORVAT_SHARE_TESTING_TEST_SHARE_PAYLOAD_H_

#include "share/share_payload.h"

namespace orvat::test {

// What the stand-in shares: quotation marks, backslashes, a line break, a tab,
// accented letters, a character outside the Basic Multilingual Plane, an
// unpaired surrogate, an item without a path.
ShareData TestShareData();

// The payload the app must receive after "--share", as UTF-8, written out by
// hand rather than produced by the builder.
extern const char kTestSharePayloadUtf8[];

}  // namespace orvat::test

#endif  // ORVAT_SHARE_TESTING_TEST_SHARE_PAYLOAD_H_
