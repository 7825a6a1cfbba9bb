// The message path: one message sent to the host's main window travels
// through the frame procedure, the subclass chain, the window object and the
// engine's hook before the default procedure answers it. Its baseline is a
// bare window with one empty comctl32 subclass, the least a window with the
// frame procedure in front can cost; a bare window without one, straight to
// the default procedure, is kept for reference. All live on this thread, so a
// send is a call and the cost is the path itself. They take turns, batch by
// batch. The allocations this program makes per message are counted too: the
// host's own layers (frame, window objects, the engine wrapper) must make
// none.
//   bench_message_path [--rounds=N] [--messages=N]   (run from its folder, with data\app.so)
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/owned_handles.h"
#include "bench_clock.h"
#include "counting_heap.h"
#include "embedding/project_paths.h"
#include "host/flutter_window.h"

namespace orvat::bench {

namespace {

// Nobody on either path handles it, so every layer passes it on.
constexpr UINT kProbeMessage = WM_APP + 0x2A1;
constexpr int kDefaultMessagesPerBatch = 20000;
constexpr int kDefaultRounds = 9;
constexpr wchar_t kBareClassName[] = L"OrvatBenchBareTarget";
// Set on the main window by the frame procedure when it marks the window.
constexpr wchar_t kFrameProperty[] = L"BitsDojoWindow";

LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK PassingSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR) noexcept {
  return DefSubclassProc(window, message, wParam, lParam);
}

class BareWindow {
 public:
  explicit BareWindow(bool subclassed) {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = BareWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kBareClassName;
    RegisterClassW(&window_class);  // the second window finds it registered
    window_.reset(CreateWindowExW(0, kBareClassName, L"Bare", WS_OVERLAPPEDWINDOW, 0, 0, 500, 600,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    if (window_ != nullptr && subclassed) {
      SetWindowSubclass(window_.get(), PassingSubclassProc, 1, 0);
    }
  }
  HWND get() const { return window_.get(); }

 private:
  orvat::UniqueWindow window_;
};

struct Batch {
  double ns_per_message;
  double allocations_per_message;
};

Batch SendBatch(HWND window, int messages) {
  const size_t allocations_before = orvat::bench::HeapAllocationCount();
  const int64_t start = Ticks();
  for (int i = 0; i < messages; ++i) SendMessageW(window, kProbeMessage, i, 0);
  const int64_t end = Ticks();
  const size_t allocations = orvat::bench::HeapAllocationCount() - allocations_before;
  return {TicksToMs(end - start) * 1e6 / messages,
          static_cast<double>(allocations) / static_cast<double>(messages)};
}

}  // namespace

}  // namespace orvat::bench

int wmain(int argc, wchar_t** argv) {
  using namespace orvat::bench;
  // The engine finds data\app.so beside this executable.
  orvat::FlutterWindow host(flutter::ProjectPaths(L"data"));
  if (!host.Open(L"Orvat", {10, 10}, {500, 600})) {
    std::fprintf(stderr, "the host window did not open\n");
    return 1;
  }
  const HWND host_window = host.window_handle();
  if (GetPropW(host_window, kFrameProperty) == nullptr) {
    std::fprintf(stderr, "the frame procedure is not in front of the host window\n");
    return 1;
  }
  const BareWindow bare(false);
  const BareWindow subclassed(true);
  if (bare.get() == nullptr || subclassed.get() == nullptr) return 1;

  struct Target {
    const char* label;
    HWND window;
    std::vector<double> ns;
    double most_allocations_per_message;
  };
  Target targets[] = {
      {"bare window", bare.get(), {}, 0},
      {"bare window, one subclass", subclassed.get(), {}, 0},
      {"host main window", host_window, {}, 0},
  };
  constexpr int kTargets = 3;
  const int rounds = orvat::bench::PositiveOption(argc, argv, L"--rounds=", kDefaultRounds);
  const int messages =
      orvat::bench::PositiveOption(argc, argv, L"--messages=", kDefaultMessagesPerBatch);
  for (Target& target : targets) SendBatch(target.window, messages);  // untimed: first touches
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < kTargets; ++i) {
      Target& target = targets[(round + i) % kTargets];
      const Batch batch = SendBatch(target.window, messages);
      target.ns.push_back(batch.ns_per_message);
      if (batch.allocations_per_message > target.most_allocations_per_message) {
        target.most_allocations_per_message = batch.allocations_per_message;
      }
    }
  }

  std::printf(
      "message path, %d batches of %d sent messages, taking turns;"
      " ns per message as median [min - max]\n",
      rounds, messages);
  for (const Target& target : targets) {
    const Summary s = Summarize(target.ns);
    std::printf("  %-26s %10.1f [%9.1f - %9.1f] ns, allocations per message %.2f\n", target.label,
                s.median, s.min, s.max, target.most_allocations_per_message);
  }
  const double bare_ns = Median(targets[0].ns);
  const double subclassed_ns = Median(targets[1].ns);
  const double host_ns = Median(targets[2].ns);
  // Rows of the summary table that scripts/bench.sh collects.
  std::printf("| message path | %s | %s | %.2f | %.2f allocations per message |\n",
              targets[2].label, targets[1].label, host_ns / subclassed_ns,
              targets[2].most_allocations_per_message);
  std::printf("| message path, for reference | %s | %s | %.2f | |\n", targets[2].label,
              targets[0].label, host_ns / bare_ns);
  if (targets[2].most_allocations_per_message > 0) {
    std::fprintf(stderr, "the host's own layers allocated while passing messages on\n");
    return 1;
  }
  return 0;
}
