// Time for the benchmarks: the performance counter, and the median of runs,
// which a stray slow run (a page fault, the other process on the core) moves
// less than it moves a mean.
#ifndef ORVAT_BENCH_COMMON_BENCH_CLOCK_H_
#define ORVAT_BENCH_COMMON_BENCH_CLOCK_H_

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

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

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The value of the first "<prefix>N" argument with a positive N, else
// `fallback`.
inline int PositiveOption(int argc, wchar_t** argv, const wchar_t* prefix, int fallback) {
  const std::wstring wanted = prefix;
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    if (argument.compare(0, wanted.size(), wanted) != 0) continue;
    const int value = _wtoi(argument.c_str() + wanted.size());
    if (value > 0) return value;
  }
  return fallback;
}

// The folder of this executable, with a trailing backslash.
inline std::wstring ExecutableFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

}  // namespace orvat::bench

#endif  // ORVAT_BENCH_COMMON_BENCH_CLOCK_H_
