// How a share becomes the JSON document that start-up hands to the Flutter
// side after "--share", from the platform down to the document:
//
//   GetSharePayload            this process's activation, through the Windows
//                              Runtime; the empty string where it is missing
//   ReadSharePayloadWith(api)  the same through the given runtime functions
//                              (both in share/winrt/runtime_share_payload.h)
//   ReadShareIntake(platform)  plain steps over the platform's operations
//                              (share/share_intake.h)
//   BuildSharePayload(data)    the document (here)
//
// The last two are standard C++ (orvat_share); the first two need the
// Windows Runtime (orvat_share_platform).
#ifndef ORVAT_SHARE_SHARE_PAYLOAD_H_
#define ORVAT_SHARE_SHARE_PAYLOAD_H_

#include <optional>
#include <string>
#include <vector>

namespace orvat {

// What a share offered. An absent field and a present but empty one give
// different documents, so each is optional.
struct ShareData {
  std::optional<std::wstring> text;
  std::optional<std::wstring> uri;
  // One entry per shared file or folder, in the order the share lists them;
  // an item without a file-system path is an empty entry in its place.
  std::optional<std::vector<std::wstring>> itemPaths;
};

// Returns the document: "content" (the URI if any, else the text) and
// "attachments" ({"type":3,"path":...} per item, present even when empty).
// Never empty: a share that offered nothing gives "{}".
//
// An unpaired surrogate is written as a \u escape rather than as itself, so the
// document stays valid UTF-16 and survives the strict conversion to UTF-8.
std::wstring BuildSharePayload(const ShareData& data);

}  // namespace orvat

#endif  // ORVAT_SHARE_SHARE_PAYLOAD_H_
