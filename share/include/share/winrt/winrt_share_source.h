// The share intake's platform operations over the Windows Runtime.
#ifndef ORVAT_SHARE_WINRT_WINRT_SHARE_SOURCE_H_
#define ORVAT_SHARE_WINRT_WINRT_SHARE_SOURCE_H_

#include <memory>
#include <string>

#include "share/share_source.h"
#include "share/winrt/winrt_api.h"

// Reaches the runtime classes through api.get_activation_factory, so `api`
// decides which objects stand behind the operations. It must outlive the
// source and everything the source hands out.
std::unique_ptr<ShareSource> MakeWinRtShareSource(const WinRtApi& api);

// Reads this process's share activation through `api`: the payload, or the
// empty string; each failure is reported on standard error.
std::wstring ReadSharePayloadWith(const WinRtApi& api);

#endif  // ORVAT_SHARE_WINRT_WINRT_SHARE_SOURCE_H_
