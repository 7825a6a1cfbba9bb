#include "share/share_step.h"

#include <cstdio>

#include "base/utf8.h"

namespace {

constexpr char kShareArgument[] = "--share";

}  // namespace

void RunShareStep(const ShareActivation& activation, std::vector<std::string>& arguments) {
  if (!activation.is_packaged()) return;
  const std::wstring payload = activation.read_payload();
  if (payload.empty()) return;
  std::printf("share: %ls\n", payload.c_str());
  std::fflush(stdout);
  arguments.emplace_back(kShareArgument);
  arguments.push_back(ToUtf8(payload.c_str()));
}
