// Test app: sends what its entry arguments say and hands every reply back.
//
// Arguments come in pairs: a channel and a hex-encoded message. Each message
// is sent in turn; the reply (hex) is then sent on "wrapper/reply". At the
// end "wrapper/done" is sent, and the app waits for shutdown.
#include <string>

#include "hex.h"
#include "orvat_app.h"
#include "orvat_app_kit.h"

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  for (int i = 0; i + 1 < host->argc; i += 2) {
    const orvat::standin::app::SendResult sent =
        orvat::standin::app::Send(*host, host->argv[i], orvat::test::BytesOfHex(host->argv[i + 1]));
    const std::string report = sent.status == ORVAT_SEND_REPLIED ? orvat::test::HexOf(sent.reply)
                                                                 : std::string("cancelled");
    orvat::standin::app::Send(*host, "wrapper/reply", report);
  }
  orvat::standin::app::Send(*host, "wrapper/done", "");
  OrvatAppEvent event;
  while (host->wait_event(host->context, INFINITE, &event) != ORVAT_EVENT_SHUTDOWN) {
  }
  return 0;
}
