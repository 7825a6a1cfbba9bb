// Test app: does nothing until the engine goes away, for tests that only need
// an engine with a view.
#include "orvat_app.h"

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  OrvatAppEvent event;
  while (host->wait_event(host->context, INFINITE, &event) != ORVAT_EVENT_SHUTDOWN) {
  }
  return 0;
}
