// Start-up: orvat.exe with the trivial app, from process creation to its
// window shown and painted, and on to the process's exit, against a bare
// Win32 program that does the least to show and destroy one window. The two
// take turns, round by round, so both see the same machine.
//   bench_startup [--rounds=N]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "child_process.h"

namespace {

using orvat::bench::ChildRun;
using orvat::bench::Median;
using orvat::bench::TicksToMs;

constexpr int kDefaultRounds = 15;

struct Contender {
  const char* label;
  std::wstring program;
  std::wstring arguments;
  std::vector<double> to_shown_ms;
  std::vector<double> to_exit_ms;
};

// False when the run failed or did not report showing its window.
bool TimeOnce(Contender& contender) {
  const ChildRun run = orvat::bench::RunChild(contender.program, contender.arguments);
  if (!run.started || run.exit_code != 0) {
    std::fprintf(stderr, "%s: %s (exit code %lu)\n", contender.label,
                 run.started ? "failed" : "did not start", run.exit_code);
    return false;
  }
  const size_t at = run.out.find("shown ");
  if (at == std::string::npos) {
    std::fprintf(stderr, "%s: never said its window was shown\n", contender.label);
    return false;
  }
  const long long shown = std::strtoll(run.out.c_str() + at + 6, nullptr, 10);
  contender.to_shown_ms.push_back(TicksToMs(shown - run.started_at));
  contender.to_exit_ms.push_back(TicksToMs(run.ended_at - run.started_at));
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring folder = orvat::bench::ExecutableFolder();
  Contender bare{"bare Win32 window", folder + L"bench_bare_window.exe", L"", {}, {}};
  Contender host{"orvat.exe + trivial app",
                 folder + L"..\\testbeds\\bench_startup\\orvat.exe", L"--show-and-close", {}, {}};
  const int rounds = orvat::bench::PositiveOption(argc, argv, L"--rounds=", kDefaultRounds);

  // One untimed run each: the first start of a program pays for loading its
  // files from disk, which is not what is compared.
  Contender* warm_up[] = {&bare, &host};
  for (Contender* contender : warm_up) {
    if (!TimeOnce(*contender)) return 1;
    contender->to_shown_ms.clear();
    contender->to_exit_ms.clear();
  }
  for (int round = 0; round < rounds; ++round) {
    Contender& first = round % 2 == 0 ? bare : host;
    Contender& second = round % 2 == 0 ? host : bare;
    if (!TimeOnce(first) || !TimeOnce(second)) return 1;
  }

  const double bare_shown = Median(bare.to_shown_ms), bare_exit = Median(bare.to_exit_ms);
  const double host_shown = Median(host.to_shown_ms), host_exit = Median(host.to_exit_ms);
  std::printf("start-up, median of %d runs each, taking turns\n", rounds);
  std::printf("  %-26s shown %8.1f ms   exited %8.1f ms\n", bare.label, bare_shown, bare_exit);
  std::printf("  %-26s shown %8.1f ms   exited %8.1f ms\n", host.label, host_shown, host_exit);
  std::printf("  ratio start-up: shown %.2f, exited %.2f\n", host_shown / bare_shown,
              host_exit / bare_exit);
  return 0;
}
