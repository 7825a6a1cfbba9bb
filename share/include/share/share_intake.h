// Reading a share activation into the payload, as plain steps over a
// ShareSource.
#ifndef ORVAT_SHARE_SHARE_INTAKE_H_
#define ORVAT_SHARE_SHARE_INTAKE_H_

#include <cstdio>
#include <string>
#include <vector>

#include "share/share_source.h"

// The activation kind of a share target.
constexpr std::int32_t kShareTargetActivationKind = 2;

// Each platform call the intake makes, for naming the one that failed.
enum class ShareStep {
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
};

struct ShareFailure {
  ShareStep step;
  PlatformResult result;
};

inline bool operator==(const ShareFailure& a, const ShareFailure& b) {
  return a.step == b.step && a.result == b.result;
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
ShareIntake ReadShareIntake(ShareSource& source);

// A short name of the step, for the diagnostic line.
const char* ShareStepName(ShareStep step);

// Writes one line per failure: the step and the HRESULT in hex.
void ReportShareFailures(const std::vector<ShareFailure>& failures, std::FILE* stream);

#endif  // ORVAT_SHARE_SHARE_INTAKE_H_
