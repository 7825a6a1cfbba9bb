/*
 * Joins the run-time lookup of the Windows Runtime to the share intake, so that the caller gets
 * one string and any failures go to standard error.
 */
#include "share/winrt/runtime_share_payload.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "share/share_intake.h"
#include "share/winrt/winrt_api.h"
#include "share/winrt/winrt_share_platform.h"

namespace orvat {

std::wstring GetSharePayload() {
  const WinRtApi* api = LoadWinRtApi();
  return api == nullptr ? std::wstring() : ReadSharePayloadWith(*api);
}

std::wstring ReadSharePayloadWith(const WinRtApi& api) {
  const std::unique_ptr<SharePlatform> platform = MakeWinRtSharePlatform(api);
  ShareIntake intake = ReadShareIntake(*platform);
  ReportShareFailures(intake.failures, stderr);
  // Without the move, returning a member of a local would copy the string.
  return std::move(intake.payload);
}

}  // namespace orvat
