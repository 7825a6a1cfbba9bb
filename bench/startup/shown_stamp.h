// The line a start-up contender prints once its window has been shown and
// painted: the performance counter, one clock for every process, which the
// benchmark sets against its own reading at the start. Every contender
// prints it the same way, so what is compared is only what comes before.
#ifndef ORVAT_BENCH_STARTUP_SHOWN_STAMP_H_
#define ORVAT_BENCH_STARTUP_SHOWN_STAMP_H_

#include <windows.h>

#include <cstdio>

namespace orvat::bench {

inline void PrintShownStamp() {
  LARGE_INTEGER shown;
  QueryPerformanceCounter(&shown);
  std::printf("shown %lld\n", static_cast<long long>(shown.QuadPart));
  std::fflush(stdout);
}

}  // namespace orvat::bench

#endif  // ORVAT_BENCH_STARTUP_SHOWN_STAMP_H_
