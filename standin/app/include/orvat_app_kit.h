// C++ conveniences over the OrvatAppHost table, for apps written in C++.
// Header only; everything still goes through the table.
#ifndef ORVAT_STANDIN_APP_ORVAT_APP_KIT_H_
#define ORVAT_STANDIN_APP_ORVAT_APP_KIT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvat_app.h"

namespace orvat::standin::app {

struct SendResult {
  int32_t status;     // OrvatSendStatus
  std::string reply;  // bytes; empty when cancelled
};

// Entry arguments as UTF-8 byte strings, in order.
inline std::vector<std::string> Arguments(const OrvatAppHost& host) {
  std::vector<std::string> arguments;
  for (int i = 0; i < host.argc; ++i) arguments.emplace_back(host.argv[i]);
  return arguments;
}

// Sends `data` on `channel` and waits for the answer.
inline SendResult Send(const OrvatAppHost& host, const std::string& channel,
                       std::string_view data) {
  OrvatAppBuffer buffer{};
  const int32_t status =
      host.send(host.context, channel.c_str(), reinterpret_cast<const uint8_t*>(data.data()),
                data.size(), &buffer);
  SendResult result{status, std::string()};
  if (buffer.data != nullptr)
    result.reply.assign(reinterpret_cast<const char*>(buffer.data), buffer.size);
  host.free_buffer(host.context, &buffer);
  return result;
}

inline void Reply(const OrvatAppHost& host, uint64_t reply_id, std::string_view data) {
  host.reply(host.context, reply_id, reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

// The whole record, however long.
inline std::string Query(const OrvatAppHost& host, const char* what) {
  std::string text(host.query(host.context, what, nullptr, 0), '\0');
  if (!text.empty()) host.query(host.context, what, text.data(), text.size());
  return text;
}

// The message an ORVAT_EVENT_MESSAGE carries, copied out of the event.
inline std::string MessageData(const OrvatAppEvent& event) {
  if (event.data == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(event.data), event.size);
}

// Runs `code` as the engine runs the app's code (OrvatAppHost::run_as_engine):
// on this thread, or on the window thread inside the engine's task.
template <typename Code>
int32_t RunAsEngine(const OrvatAppHost& host, Code code) {
  return host.run_as_engine(
      host.context, [](void* context) { (*static_cast<Code*>(context))(); }, &code);
}

}  // namespace orvat::standin::app

#endif  // ORVAT_STANDIN_APP_ORVAT_APP_KIT_H_
