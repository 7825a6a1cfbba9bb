// Test app for later starts. Its own entry arguments decide what it does:
//   --listen   asks the host for later starts ("listen" on the instance
//              channel) and prints LISTEN <reply>;
//   --return   then returns from its entry at once, printing RETURNED, as
//              an app that listens and never takes a message would;
//   --sizes    prints, for each "started" call, only STARTED-BYTES <size of
//              the call>, without decoding it, and after "listen" and each
//              call PEAK <calls so far> <the process's peak working set in
//              bytes>, so that a test can tell what the host held for a
//              large one;
// and it prints, each line flushed at once:
//   ARGC <n>, then ARG <i> <argument in hex>: its own entry arguments;
//   STARTED <n>, then STARTED-ARG <i> <argument in hex> and STARTED-CWD
//   <working directory in hex>: each later start the host passed it, as the
//   map the "started" call carried;
//   FOREIGN <channel> <method>: any other call the host made;
//   SHUTDOWN when the engine goes.
// It never closes the window itself.
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <embedding/standard_method_codec.h>

#include "hex.h"
#include "orvat_app.h"
#include "orvat_app_kit.h"

namespace orvat::test {

namespace {

const flutter::StandardMethodCodec& Codec() { return flutter::StandardMethodCodec::GetInstance(); }

void PrintPeak(int calls) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  std::printf("PEAK %d %llu\n", calls,
              static_cast<unsigned long long>(counters.PeakWorkingSetSize));
  std::fflush(stdout);
}

void PrintLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

const char* DescribeReply(const standin::app::SendResult& sent) {
  if (sent.status != ORVAT_SEND_REPLIED) return "cancelled";
  if (sent.reply.empty()) return "not-implemented";
  const auto envelope = Codec().DecodeEnvelope(reinterpret_cast<const uint8_t*>(sent.reply.data()),
                                               sent.reply.size());
  if (!envelope) return "unreadable";
  return envelope->success ? "success" : "error";
}

void Listen(const OrvatAppHost& host) {
  const flutter::MethodCall call(ORVAT_INSTANCE_LISTEN, nullptr);
  const std::vector<uint8_t> bytes = Codec().EncodeMethodCall(call);
  const standin::app::SendResult sent =
      standin::app::Send(host, ORVAT_INSTANCE_CHANNEL, std::string(bytes.begin(), bytes.end()));
  PrintLine(std::string("LISTEN ") + DescribeReply(sent));
}

// The entry of `map` under `key`, when it holds a T.
template <typename T>
const T* EntryOf(const flutter::EncodableMap* map, const char* key) {
  if (map == nullptr) return nullptr;
  const auto entry = map->find(flutter::EncodableValue(key));
  return entry == map->end() ? nullptr : std::get_if<T>(&entry->second.variant());
}

// Prints a "started" call's map; anything else as FOREIGN.
void PrintCall(const OrvatAppEvent& event) {
  const std::unique_ptr<flutter::MethodCall> call =
      Codec().DecodeMethodCall(event.data, event.size);
  const std::string method = call ? call->method_name() : "(undecodable)";
  const auto* map = call && call->arguments()
                        ? std::get_if<flutter::EncodableMap>(&call->arguments()->variant())
                        : nullptr;
  const auto* list = EntryOf<flutter::EncodableList>(map, ORVAT_INSTANCE_ARGUMENTS);
  const auto* directory = EntryOf<std::string>(map, ORVAT_INSTANCE_WORKING_DIRECTORY);
  if (std::string(event.channel) != ORVAT_INSTANCE_CHANNEL || method != ORVAT_INSTANCE_STARTED ||
      list == nullptr || directory == nullptr || map->size() != 2) {
    PrintLine(std::string("FOREIGN ") + event.channel + " " + method);
    return;
  }
  std::string lines = "STARTED " + std::to_string(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    const auto* text = std::get_if<std::string>(&(*list)[i].variant());
    lines += "\nSTARTED-ARG " + std::to_string(i) + " " + (text ? HexOf(*text) : "not-a-string");
  }
  lines += "\nSTARTED-CWD " + HexOf(*directory);
  PrintLine(lines);
}

}  // namespace

}  // namespace orvat::test

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  using namespace orvat::test;
  const std::vector<std::string> arguments = orvat::standin::app::Arguments(*host);
  std::string lines = "ARGC " + std::to_string(arguments.size());
  bool listen = false, leave = false, sizes = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    lines += "\nARG " + std::to_string(i) + " " + HexOf(arguments[i]);
    if (arguments[i] == "--listen") listen = true;
    if (arguments[i] == "--return") leave = true;
    if (arguments[i] == "--sizes") sizes = true;
  }
  PrintLine(lines);
  if (listen) Listen(*host);
  if (sizes) PrintPeak(0);
  int calls = 0;
  if (leave) {
    PrintLine("RETURNED");
    return 0;
  }

  OrvatAppEvent event;
  while (host->wait_event(host->context, INFINITE, &event) != ORVAT_EVENT_SHUTDOWN) {
    if (event.kind != ORVAT_EVENT_MESSAGE) continue;
    if (sizes) {
      PrintLine("STARTED-BYTES " + std::to_string(event.size));
      PrintPeak(++calls);
    } else {
      PrintCall(event);
    }
    const std::vector<uint8_t> success = Codec().EncodeSuccessEnvelope();
    host->reply(host->context, event.reply_id, success.data(), success.size());
  }
  PrintLine("SHUTDOWN");
  return 0;
}
