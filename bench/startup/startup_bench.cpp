// Start-up: orvat.exe with the trivial app, from process creation to its
// window shown and painted, and on to the process's exit, against two
// programs that show and destroy one window: a bare Win32 program, and the
// floor, the same program with orvat.exe's load-time imports (the system
// libraries, and fifteen trivial libraries for the engine and plugins), which
// is the least the design allows. Beside them, a later start: orvat.exe
// started while another orvat.exe of its install, whose app listens, is open,
// from process creation to its exit once it has handed its arguments over,
// against a start to a shown window (from an install of its own, so that it
// does not hand over). They take turns, round by round,
// so all see the same machine. Each start of its own also reports its peak
// working set.
//   bench_startup [--rounds=N]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "executable_folder.h"
#include "process_runner.h"

namespace orvat::bench {

namespace {

constexpr int kDefaultRounds = 21;
constexpr double kMiB = 1024.0 * 1024.0;
// A later start hands over within the host's own 3 s bound or starts as
// always; then it would wait for a close nobody sends, and this ends it.
constexpr DWORD kLaterStartTimeoutMs = 30000;
constexpr DWORD kListeningTimeoutMs = 30000;

struct Contender {
  const char* label;
  std::wstring program;
  std::wstring arguments;
  std::vector<double> to_shown_ms;
  std::vector<double> to_exit_ms;
  std::vector<double> peak_mib;
};

// The number after the first "<key> " in the output, or -1.
long long ReportedNumber(const std::string& out, const char* key) {
  const std::string wanted = std::string(key) + " ";
  const size_t at = out.find(wanted);
  if (at == std::string::npos) return -1;
  return std::strtoll(out.c_str() + at + wanted.size(), nullptr, 10);
}

// False when the run failed or did not report showing its window and its
// peak memory.
bool TimeOnce(Contender& contender) {
  const test::ProcessOutcome run =
      test::RunProcess(contender.program, contender.arguments, INFINITE);
  if (!run.started || run.exit_code != 0) {
    std::fprintf(stderr, "%s: %s (exit code %lu)\n", contender.label,
                 run.started ? "failed" : "did not start", run.exit_code);
    return false;
  }
  const long long shown = ReportedNumber(run.out, "shown");
  const long long peak = ReportedNumber(run.out, "peak");
  if (shown < 0 || peak <= 0) {
    std::fprintf(stderr, "%s: never said %s\n", contender.label,
                 shown < 0 ? "its window was shown" : "its peak memory");
    return false;
  }
  contender.to_shown_ms.push_back(TicksToMs(shown - run.started_at));
  contender.to_exit_ms.push_back(TicksToMs(run.ended_at - run.started_at));
  contender.peak_mib.push_back(static_cast<double>(peak) / kMiB);
  return true;
}

// The open orvat.exe whose app listens, and the later starts that hand over
// to it. It runs until AllHandedOver, or until this object goes, which kills
// it.
class LaterStarts {
 public:
  explicit LaterStarts(const std::wstring& program)
      : program_(program), open_(program, L"--listen") {}

  // False when the open one never said its app listens.
  bool AwaitListening() {
    if (open_.WaitForOutput("listening", kListeningTimeoutMs)) return true;
    std::fprintf(stderr, "later start: the open orvat.exe never listened\n");
    return false;
  }

  // False when the later start failed or never ended.
  bool TimeOnce() {
    const test::ProcessOutcome run = test::RunProcess(program_, L"later", kLaterStartTimeoutMs);
    if (!run.started || run.timed_out || run.exit_code != 0) {
      std::fprintf(stderr, "later start: %s (exit code %lu)\n",
                   !run.started ? "did not start" : run.timed_out ? "never ended" : "failed",
                   run.exit_code);
      return false;
    }
    ++handed_;
    to_exit_ms.push_back(TicksToMs(run.ended_at - run.started_at));
    return true;
  }

  // Its app numbers what it was handed: the open one must have had one
  // "started" for each later start, else one opened a window of its own.
  // Ended here either way.
  bool AllHandedOver() {
    const bool all = open_.WaitForOutput("started " + std::to_string(handed_) + "\n",
                                         kListeningTimeoutMs);
    const test::ProcessOutcome open = open_.Finish(0);
    if (all && open.out.find("started " + std::to_string(handed_ + 1)) == std::string::npos) {
      return true;
    }
    std::fprintf(stderr, "later start: %zu starts, not each handed over once:\n%s\n", handed_,
                 open.out.c_str());
    return false;
  }

  std::vector<double> to_exit_ms;

 private:
  std::wstring program_;
  test::RunningProcess open_;
  size_t handed_ = 0;
};

void PrintSummary(const Summary& s, const char* unit) {
  std::printf(" %7.1f [%6.1f - %6.1f] %-3s", s.median, s.min, s.max, unit);
}

// A row of the summary table that scripts/bench.sh collects: what, the
// contender, the baseline, the ratios, the memory.
void PrintRatios(const Contender& host, const Contender& baseline) {
  const double host_mib = Summarize(host.peak_mib).median;
  const double baseline_mib = Summarize(baseline.peak_mib).median;
  std::printf("| start-up | %s | %s | shown %.2f, exited %.2f | peak %.1f / %.1f MiB = %.2f |\n",
              host.label, baseline.label,
              Summarize(host.to_shown_ms).median / Summarize(baseline.to_shown_ms).median,
              Summarize(host.to_exit_ms).median / Summarize(baseline.to_exit_ms).median, host_mib,
              baseline_mib, host_mib / baseline_mib);
}

void PrintLaterStartRatio(const LaterStarts& later, const Contender& host) {
  const double later_ms = Summarize(later.to_exit_ms).median;
  std::printf("| later start | handing over to an open orvat.exe | %s | exited %.2f of its "
              "start to shown, %.2f of to exited | - |\n",
              host.label, later_ms / Summarize(host.to_shown_ms).median,
              later_ms / Summarize(host.to_exit_ms).median);
}

}  // namespace

}  // namespace orvat::bench

int wmain(int argc, wchar_t** argv) {
  using namespace orvat::bench;
  const std::wstring folder = orvat::test::ExecutableFolder();
  Contender bare{"bare Win32 window", folder + L"bench_bare_window.exe", L"", {}, {}, {}};
  Contender floor{"floor (bare + imports)", folder + L"bench_floor_window.exe", L"", {}, {}, {}};
  Contender host{"orvat.exe + trivial app",
                 folder + L"..\\testbeds\\bench_startup\\orvat.exe",
                 L"--show-and-close",
                 {},
                 {},
                 {}};
  Contender* contenders[] = {&bare, &floor, &host};
  constexpr int kContenders = 3;
  // The later starts take the turn after the last contender's.
  constexpr int kTurns = kContenders + 1;
  const int rounds = orvat::bench::PositiveOption(argc, argv, L"--rounds=", kDefaultRounds);

  // One untimed run each: the first start of a program pays for loading its
  // files from disk, which is not what is compared.
  for (Contender* contender : contenders) {
    if (!TimeOnce(*contender)) return 1;
    contender->to_shown_ms.clear();
    contender->to_exit_ms.clear();
    contender->peak_mib.clear();
  }
  LaterStarts later(folder + L"..\\testbeds\\bench_startup_later\\orvat.exe");
  if (!later.AwaitListening() || !later.TimeOnce()) return 1;
  later.to_exit_ms.clear();
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < kTurns; ++turn) {
      const int who = (round + turn) % kTurns;
      if (!(who == kContenders ? later.TimeOnce() : TimeOnce(*contenders[who]))) return 1;
    }
  }
  if (!later.AllHandedOver()) return 1;

  std::printf("start-up, %d runs each, taking turns; median [min - max]\n", rounds);
  std::printf("  %-24s %27s %27s %27s\n", "", "to shown", "to exited", "peak working set");
  for (const Contender* contender : contenders) {
    std::printf("  %-24s", contender->label);
    PrintSummary(Summarize(contender->to_shown_ms), "ms");
    PrintSummary(Summarize(contender->to_exit_ms), "ms");
    PrintSummary(Summarize(contender->peak_mib), "MiB");
    std::printf("\n");
  }
  std::printf("  %-24s %27s", "later start, handing over", "");
  PrintSummary(Summarize(later.to_exit_ms), "ms");
  std::printf("\n");
  PrintRatios(host, bare);
  PrintRatios(host, floor);
  PrintLaterStartRatio(later, host);
  return 0;
}
