/*
 * Appends a share to the argument list as a flag followed by the payload in UTF-8.
 */
#include "share/share_step.h"

#include <cstdio>

#include "base/utf8.h"

namespace orvat {

namespace {

constexpr char kShareArgument[] = "--share";

}  // namespace

void AppendSharedPayload(const ShareQueries& queries, std::vector<std::string>& arguments) {
  // Asked first, so that read_payload is never called in an unpackaged process.
  if (!queries.is_packaged()) return;
  const std::wstring payload = queries.read_payload();
  if (payload.empty()) return;
  std::printf("share: %ls\n", payload.c_str());
  std::fflush(stdout);
  arguments.emplace_back(kShareArgument);
  arguments.push_back(ToUtf8(payload.c_str()));
}

}  // namespace orvat
