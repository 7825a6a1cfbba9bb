// Test app: reports the plugin names the engine was asked for ("LOOKUP name"),
// the handle it returned for each ("REGISTRAR name handle") and the channels
// whose handler was installed ("HANDLER channel"), all in order; then asks
// each stand-in plugin's channel who answers it ("ANSWER channel answer") and
// closes the host.
#include <string>

#include "e2e_app.h"

namespace orvat::test {

namespace {

constexpr char kStandinChannelPrefix[] = "standin/";

}  // namespace

}  // namespace orvat::test

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  using namespace orvat::test;
  e2e::WaitUntilTheHostRuns(*host);
  for (const std::string& name : e2e::RecordEntries(*host, ORVAT_QUERY_REGISTRAR_LOOKUPS)) {
    e2e::Report("LOOKUP %s", name.c_str());
  }
  for (const std::string& entry : e2e::RecordEntries(*host, ORVAT_QUERY_REGISTRAR_HANDLES)) {
    e2e::Report("REGISTRAR %s", entry.c_str());
  }
  const std::vector<std::string> channels = e2e::RecordEntries(*host, ORVAT_QUERY_HANDLER_ORDER);
  for (const std::string& channel : channels) {
    e2e::Report("HANDLER %s", channel.c_str());
  }
  for (const std::string& channel : channels) {
    if (channel.rfind(kStandinChannelPrefix, 0) != 0) continue;
    const orvat::standin::app::SendResult answer = orvat::standin::app::Send(*host, channel, "who");
    e2e::Report("ANSWER %s %s", channel.c_str(), answer.reply.c_str());
  }
  return e2e::CloseTheHost(*host);
}
