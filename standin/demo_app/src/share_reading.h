// Reads the share payload the host hands over into what the page shows a
// person: the shared text or link, and the shared files.
#ifndef ORVAT_DEMO_APP_SHARE_READING_H_
#define ORVAT_DEMO_APP_SHARE_READING_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvat::standin::demo {

struct ReceivedShare {
  std::optional<std::string> content;             // UTF-8
  std::optional<std::vector<std::string>> paths;  // UTF-8, in order
};

// The share in `payload`, or nothing when it is not a payload document
// (then the page shows the raw text).
std::optional<ReceivedShare> ReadSharePayload(std::string_view payload);

// True when `content` reads as a link (a scheme, then "://" or "mailto:").
bool LooksLikeLink(std::string_view content);

}  // namespace orvat::standin::demo

#endif  // ORVAT_DEMO_APP_SHARE_READING_H_
