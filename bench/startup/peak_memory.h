// The start-up contenders' last line: the process's peak working set, which
// the benchmark compares. Read from inside, since nothing can be asked about
// a process once it has gone.
#ifndef ORVAT_BENCH_STARTUP_PEAK_MEMORY_H_
#define ORVAT_BENCH_STARTUP_PEAK_MEMORY_H_

#include <windows.h>

#include <psapi.h>

#include <cstdio>

namespace orvat::bench {

inline void PrintPeakMemory() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return;
  std::printf("peak %llu\n", static_cast<unsigned long long>(counters.PeakWorkingSetSize));
  std::fflush(stdout);
}

}  // namespace orvat::bench

#endif  // ORVAT_BENCH_STARTUP_PEAK_MEMORY_H_
