// Time for the benchmarks that run under Windows only: the performance
// counter, which is one clock for every process, and where the programs are.
#ifndef ORVAT_BENCH_COMMON_BENCH_CLOCK_H_
#define ORVAT_BENCH_COMMON_BENCH_CLOCK_H_

#include <windows.h>

#include <cstdint>

#include "bench_stats.h"

namespace orvat::bench {

inline int64_t Ticks() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

inline double TicksToMs(int64_t ticks) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

}  // namespace orvat::bench

#endif  // ORVAT_BENCH_COMMON_BENCH_CLOCK_H_
