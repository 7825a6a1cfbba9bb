// The share intake's platform operations over the Windows Runtime.
#ifndef ORVAT_SHARE_WINRT_WINRT_SHARE_PLATFORM_H_
#define ORVAT_SHARE_WINRT_WINRT_SHARE_PLATFORM_H_

#include <memory>

#include "share/share_platform.h"
#include "share/winrt/winrt_api.h"

namespace orvat {

// Reaches the runtime classes through api.get_activation_factory, so `api`
// decides which objects stand behind the operations. It must outlive the
// platform and everything the platform hands out.
std::unique_ptr<SharePlatform> MakeWinRtSharePlatform(const WinRtApi& api);

}  // namespace orvat

#endif  // ORVAT_SHARE_WINRT_WINRT_SHARE_PLATFORM_H_
