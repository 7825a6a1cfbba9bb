// The message path: one message sent to the host's main window travels
// through the frame procedure, the subclass chain, the window object and the
// engine's hook before the default procedure answers it; the same message to
// a bare window goes straight to the default procedure. A third window, bare
// but for one empty comctl32 subclass, shows what the platform's subclassing
// alone costs. All live on this thread, so a send is a call and the cost is
// the path itself. They take turns, batch by batch.
//   bench_message_path [--rounds=N] [--messages=N]   (run from its folder, with data\app.so)
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "host/flutter_window.h"
#include "base/project_paths.h"

namespace {

using orvat::bench::Median;
using orvat::bench::Ticks;
using orvat::bench::TicksToMs;

// Nobody on either path handles it, so every layer passes it on.
constexpr UINT kProbeMessage = WM_APP + 0x2A1;
constexpr int kDefaultMessagesPerBatch = 20000;
constexpr int kDefaultRounds = 9;
constexpr wchar_t kBareClassName[] = L"OrvatBenchBareTarget";
// Set on the main window by the frame procedure when it marks the window.
constexpr wchar_t kFrameProperty[] = L"BitsDojoWindow";

LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK PassingSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR, DWORD_PTR) noexcept {
  return DefSubclassProc(window, message, wparam, lparam);
}

class BareWindow {
 public:
  explicit BareWindow(bool subclassed) {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = BareWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kBareClassName;
    RegisterClassW(&window_class);  // the second window finds it registered
    window_ = CreateWindowExW(0, kBareClassName, L"Bare", WS_OVERLAPPEDWINDOW, 0, 0, 500, 600,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window_ != nullptr && subclassed) SetWindowSubclass(window_, PassingSubclassProc, 1, 0);
  }
  ~BareWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  BareWindow(const BareWindow&) = delete;
  BareWindow& operator=(const BareWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

// Nanoseconds per message over one batch.
double TimeBatch(HWND window, int messages) {
  const int64_t start = Ticks();
  for (int i = 0; i < messages; ++i) SendMessageW(window, kProbeMessage, i, 0);
  return TicksToMs(Ticks() - start) * 1e6 / messages;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The engine finds data\app.so beside this executable.
  FlutterWindow host(ProjectPaths(L"data"));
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
  };
  Target targets[] = {
      {"bare window", bare.get(), {}},
      {"bare window, one subclass", subclassed.get(), {}},
      {"host main window", host_window, {}},
  };
  constexpr int kTargets = 3;
  const int rounds = orvat::bench::PositiveOption(argc, argv, L"--rounds=", kDefaultRounds);
  const int messages =
      orvat::bench::PositiveOption(argc, argv, L"--messages=", kDefaultMessagesPerBatch);
  for (Target& target : targets) TimeBatch(target.window, messages);  // untimed: first touches
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < kTargets; ++i) {
      Target& target = targets[(round + i) % kTargets];
      target.ns.push_back(TimeBatch(target.window, messages));
    }
  }

  std::printf("message path, median of %d batches of %d sent messages, taking turns\n", rounds,
              messages);
  for (const Target& target : targets) {
    std::printf("  %-26s %10.1f ns per message\n", target.label, Median(target.ns));
  }
  const double bare_ns = Median(targets[0].ns);
  const double subclassed_ns = Median(targets[1].ns);
  const double host_ns = Median(targets[2].ns);
  std::printf("  ratio message path: %.2f (against the subclassed bare window: %.2f)\n",
              host_ns / bare_ns, host_ns / subclassed_ns);
  return 0;
}
