// One clock for the test app and its helper processes: the performance
// counter, which every process of the machine reads alike, in milliseconds.
#ifndef ORVAT_TESTS_LIFETIMES_CLOCK_H_
#define ORVAT_TESTS_LIFETIMES_CLOCK_H_

#include <windows.h>

namespace orvat::test {

inline double MachineMilliseconds() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace orvat::test

#endif  // ORVAT_TESTS_LIFETIMES_CLOCK_H_
