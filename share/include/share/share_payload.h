// How a share becomes the JSON document that start-up hands to the Flutter
// side after "--share", from the platform down to the document:
//
//   GetSharePayload            this process's activation, through the Windows
//                              Runtime; the empty string where it is missing
//   ReadSharePayloadWith(api)  the same through the given runtime functions
//   ReadShareIntake(platform)  plain steps over the platform's operations
//   BuildSharePayload(data)    the document
//
// The last two are standard C++ (orvat_share); the first two need the
// Windows Runtime (orvat_share_platform).
#ifndef ORVAT_SHARE_SHARE_PAYLOAD_H_
#define ORVAT_SHARE_SHARE_PAYLOAD_H_

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "share/share_platform.h"

namespace orvat {

struct WinRtApi;

// What a share offered. An absent field and a present but empty one give
// different documents, so each is optional.
struct ShareData {
  std::optional<std::wstring> text;
  std::optional<std::wstring> uri;
  // One entry per shared file or folder, in the order the share lists them;
  // an item without a file-system path is an empty entry in its place.
  std::optional<std::vector<std::wstring>> itemPaths;
};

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

// The payload of this process's share-target activation, or the empty string
// for any other start and where the Windows Runtime is missing. Call after COM
// is set up on this thread.
std::wstring GetSharePayload();

// Reads the share activation through `api`: the payload, or the empty string.
// Each failure is reported on standard error.
std::wstring ReadSharePayloadWith(const WinRtApi& api);

// Returns the payload of a share-target activation, or the empty string.
//
// A failure before the data view exists gives the empty string, so start-up
// goes on as a normal launch. A failed test or read of one format leaves that
// field absent while the other formats are still read, so that whatever could
// be read reaches the app. Every failure is listed.
ShareIntake ReadShareIntake(SharePlatform& platform);

// Returns the document: "content" (the URI if any, else the text) and
// "attachments" ({"type":3,"path":...} per item, present even when empty).
// Never empty: a share that offered nothing gives "{}".
//
// An unpaired surrogate is written as a \u escape rather than as itself, so the
// document stays valid UTF-16 and survives the strict conversion to UTF-8.
std::wstring BuildSharePayload(const ShareData& data);

// A short name of the call, for the diagnostic line.
const char* IntakeCallName(IntakeCall call);

// Writes one line per failure: the call and the HRESULT in hex.
void ReportShareFailures(const std::vector<ShareFailure>& failures, std::FILE* stream);

}  // namespace orvat

#endif  // ORVAT_SHARE_SHARE_PAYLOAD_H_
