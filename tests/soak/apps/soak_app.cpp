// Test app: thousands of drags through the window channel and through the
// frame controller's table, and thousands of other calls on the channel,
// with what the process holds measured before and after each run. The host
// and the stand-in engine share this process, so a run that leaves memory
// behind shows in these figures.
// Reports, per run, "<RUN> <count> <heap busy before> <after> <committed
// before> <after>", and "REPLY <RUN> <hex>" for its first reply.
#include <functional>
#include <string>
#include <vector>

#include "e2e_app.h"
#include "embedding/method_call.h"
#include "embedding/standard_method_codec.h"
#include "process_memory.h"
#include "soak_runs.h"

namespace {

constexpr char kWindowChannel[] = "bitsdojo/window";

std::string Call(const char* method) {
  const std::vector<uint8_t> call = flutter::StandardMethodCodec::GetInstance().EncodeMethodCall(
      flutter::MethodCall(method, nullptr));
  return std::string(call.begin(), call.end());
}

// Runs `once` for a warm-up, then `soak::kCount` times between two measurements.
void Soak(const char* run, const std::function<std::string()>& once) {
  e2e::Report("REPLY %s %s", run, HexOf(once()).c_str());
  for (int i = 1; i < soak::kWarmUp; ++i) once();
  const orvat::test::ProcessMemory before = orvat::test::MeasureProcessMemory();
  for (int i = 0; i < soak::kCount; ++i) once();
  const orvat::test::ProcessMemory after = orvat::test::MeasureProcessMemory();
  e2e::Report("%s %d %zu %zu %zu %zu", run, soak::kCount, before.heap_busy_bytes,
              after.heap_busy_bytes, before.committed_private_bytes,
              after.committed_private_bytes);
}

}  // namespace

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  e2e::WaitUntilTheHostRuns(*host);
  const FrameApiTable* api = e2e::FrameApi();
  if (api == nullptr || api->control->frame_get_main_window() == nullptr) {
    e2e::Report("MAIN_WINDOW 0");
    return e2e::CloseTheHost(*host);
  }
  // The window stays hidden, so each drag's move loop ends at once.
  const std::string drag = Call("dragAppWindow");
  const std::string unknown = Call("noSuchMethod");
  Soak(soak::kChannelDrags, [&] { return orvat::app::Send(*host, kWindowChannel, drag).reply; });
  Soak(soak::kTableDrags,
       [&] { return std::to_string(api->drag->frame_drag_app_window()); });
  Soak(soak::kChannelCalls,
       [&] { return orvat::app::Send(*host, kWindowChannel, unknown).reply; });
  return e2e::CloseTheHost(*host);
}
