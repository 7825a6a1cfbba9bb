// Test app: writes its entry arguments to stdout, one hex-encoded line each,
// then closes the host's window so the host exits.
#include <cstdio>
#include <cstring>

#include "hex.h"
#include "orvat_app.h"

namespace {

void PrintArguments(const OrvatAppHost* host) {
  std::printf("ARGC %d\n", host->argc);
  for (int i = 0; i < host->argc; ++i) {
    std::printf("ARG %d %s\n", i, HexOf(host->argv[i]).c_str());
  }
  std::fflush(stdout);
}

// A message's reply arrives through the host's message loop, so once it is
// back the host has finished opening its window and the view is its child.
void WaitUntilTheHostRuns(const OrvatAppHost* host) {
  OrvatAppBuffer reply = {};
  const uint8_t ping = 0;
  if (host->send(host->context, "test/ready", &ping, 1, &reply) == ORVAT_SEND_REPLIED) {
    host->free_buffer(host->context, &reply);
  }
}

}  // namespace

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  PrintArguments(host);
  WaitUntilTheHostRuns(host);
  PostMessageW(GetAncestor(host->view_window(host->context), GA_ROOT), WM_CLOSE, 0, 0);
  OrvatAppEvent event;
  while (host->wait_event(host->context, INFINITE, &event) != ORVAT_EVENT_SHUTDOWN) {
  }
  return 0;
}
