// The JSON document that hands a share to the Flutter side, after "--share".
#ifndef ORVAT_SHARE_SHARE_PAYLOAD_H_
#define ORVAT_SHARE_SHARE_PAYLOAD_H_

#include <optional>
#include <string>
#include <vector>

// What a share offered. An absent field and a present but empty one give
// different documents, so each is optional.
struct ShareData {
  std::optional<std::wstring> text;
  std::optional<std::wstring> uri;
  // One entry per shared file or folder, in the order the share lists them;
  // an item without a file-system path is an empty entry in its place.
  std::optional<std::vector<std::wstring>> item_paths;
};

// Returns the document: "content" (the URI if any, else the text) and
// "attachments" ({"type":3,"path":...} per item, present even when empty).
// Never empty: a share that offered nothing gives "{}".
//
// An unpaired surrogate is written as a \u escape rather than as itself, so the
// document stays valid UTF-16 and survives the strict conversion to UTF-8.
std::wstring BuildSharePayload(const ShareData& data);

#endif  // ORVAT_SHARE_SHARE_PAYLOAD_H_
