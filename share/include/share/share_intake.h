// Reading a share activation: plain steps over the platform's operations
// (share/share_platform.h), from the activation arguments to the payload.
#ifndef ORVAT_SHARE_SHARE_INTAKE_H_
#define ORVAT_SHARE_SHARE_INTAKE_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "share/share_platform.h"

namespace orvat {

// ActivationKind.ShareTarget in the runtime's enumeration.
constexpr std::int32_t kShareTargetActivationKind = 2;

// Each platform call the intake makes, for naming the one that failed.
enum class IntakeCall {
  kActivationArguments,
  kActivationKind,
  kShareTargetArguments,
  kShareOperation,
  kSharedData,
  kTextTest,
  kTextRead,
  kUriTest,
  kUriRead,
  kStorageItemsTest,
  kStorageItemsRead,
  kStorageItemCount,
  kStorageItem,
  kStorageItemPath,
  kReportStarted,
  kReportDataRetrieved,
  kReportCompleted,
  kReportError,
};

struct ShareFailure {
  IntakeCall call;
  PlatformResult result;
};

inline bool operator==(const ShareFailure& a, const ShareFailure& b) {
  return a.call == b.call && a.result == b.result;
}

struct ShareIntake {
  // Empty unless the process was activated as a share target.
  std::wstring payload;
  std::vector<ShareFailure> failures;
};

// Returns the payload of a share-target activation, or the empty string.
//
// A failure before the data view exists gives the empty string, so start-up
// goes on as a normal launch. A failed test or read of one format leaves that
// field absent while the other formats are still read, so that whatever could
// be read reaches the app. Every failure is listed.
//
// Once it has the share operation, the intake reports to it: ReportStarted
// before it takes the data view, ReportDataRetrieved once the last read (the
// items' paths included) is done and the view released, then one final
// report: ReportCompleted when everything offered was read, ReportError with
// ShareErrorMessage otherwise. A report that fails is listed like any other
// failure and changes nothing else. Without a share operation nothing is
// reported.
ShareIntake ReadShareIntake(SharePlatform& platform);

// The text of the final report when reading failed, for the user; names
// what could not be read. Empty when `failures` holds no failed test or read
// of the shared data.
std::wstring ShareErrorMessage(const std::vector<ShareFailure>& failures);

// A short name of the call, for the diagnostic line.
const char* IntakeCallName(IntakeCall call);

// Writes one line per failure: the call and the HRESULT in hex.
void ReportShareFailures(const std::vector<ShareFailure>& failures, std::FILE* stream);

}  // namespace orvat

#endif  // ORVAT_SHARE_SHARE_INTAKE_H_
