// Test app: speaks to the window channel as the Flutter side would.
//
// Reports first whether the frame controller holds a main window
// ("MAIN_WINDOW 0|1", or "MAIN_WINDOW no-table" when the host exports no
// frame controller table). Then each entry argument, hex-decoded, is sent as one
// message on "bitsdojo/window" and its reply reported as "REPLY <index>
// <hex>" (or "REPLY <index> cancelled"). Before each message it writes
// "@case <index>" to stderr; the host writes there through the same C
// runtime and answers only after it has written, so the test can tell which
// message made the host write what. Then it closes the host.
#include <cstdio>
#include <string>

#include "e2e_app.h"

namespace orvat::test {

namespace {


}  // namespace

}  // namespace orvat::test

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  using namespace orvat::test;
  e2e::WaitUntilTheHostRuns(*host);
  const FrameApiTable* api = e2e::FrameApi();
  if (api == nullptr) {
    e2e::Report("MAIN_WINDOW no-table");
  } else {
    e2e::Report("MAIN_WINDOW %d", api->control->frame_get_main_window() != nullptr ? 1 : 0);
  }
  for (int i = 0; i < host->argc; ++i) {
    std::fprintf(stderr, "@case %d\n", i);
    std::fflush(stderr);
    const orvat::standin::app::SendResult result =
        orvat::standin::app::Send(*host, ORVAT_WINDOW_CHANNEL, BytesOfHex(host->argv[i]));
    if (result.status == ORVAT_SEND_REPLIED) {
      e2e::Report("REPLY %d %s", i, HexOf(result.reply).c_str());
    } else {
      e2e::Report("REPLY %d cancelled", i);
    }
  }
  return e2e::CloseTheHost(*host);
}
