// Test app: answers "test/query" messages from the host with the engine's
// record of that name (what the host asks is the message's text).
#include <string>
#include <vector>

#include "orvat_app.h"

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  OrvatAppEvent event;
  while (host->wait_event(host->context, INFINITE, &event) != ORVAT_EVENT_SHUTDOWN) {
    if (event.kind != ORVAT_EVENT_MESSAGE) continue;
    const std::string what(reinterpret_cast<const char*>(event.data), event.size);
    const size_t length = host->query(host->context, what.c_str(), nullptr, 0);
    std::vector<char> text(length + 1);
    host->query(host->context, what.c_str(), text.data(), text.size());
    host->reply(host->context, event.reply_id, reinterpret_cast<const uint8_t*>(text.data()),
                length);
  }
  return 0;
}
