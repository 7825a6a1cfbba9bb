// The payload of this process's share activation, read through the Windows
// Runtime.
#ifndef ORVAT_SHARE_WINRT_RUNTIME_SHARE_PAYLOAD_H_
#define ORVAT_SHARE_WINRT_RUNTIME_SHARE_PAYLOAD_H_

#include <string>

namespace orvat {

struct WinRtApi;

// The payload of this process's share-target activation, or the empty string
// for any other start and where the Windows Runtime is missing. Call after COM
// is set up on this thread.
std::wstring GetSharePayload();

// Reads the share activation through `api`: the payload, or the empty string.
// Each failure is reported on standard error.
std::wstring ReadSharePayloadWith(const WinRtApi& api);

}  // namespace orvat

#endif  // ORVAT_SHARE_WINRT_RUNTIME_SHARE_PAYLOAD_H_
