// What every benchmark reports, in standard C++ so the payload benchmark also
// builds natively: the median of runs, which a stray slow run (a page fault,
// the other process on the core) moves less than it moves a mean, the
// smallest and largest run beside it, and the numeric options.
#ifndef ORVAT_BENCH_COMMON_BENCH_STATS_H_
#define ORVAT_BENCH_COMMON_BENCH_STATS_H_

#include <algorithm>
#include <utility>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace orvat::bench {

struct Summary {
  double median = 0.0;
  double min = 0.0;
  double max = 0.0;
};

inline Summary Summarize(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  const double median =
      values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
  return {median, values.front(), values.back()};
}

inline double Median(std::vector<double> values) { return Summarize(std::move(values)).median; }

// The number N of an argument "<prefix>N", or nothing for another argument.
template <typename Char>
std::optional<long> OptionNumber(const Char* argument, const std::basic_string<Char>& prefix) {
  const std::basic_string<Char> text = argument;
  if (text.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::basic_string<Char> digits = text.substr(prefix.size());
  return std::strtol(std::string(digits.begin(), digits.end()).c_str(), nullptr, 10);
}

// The value of the first "<prefix>N" argument with a positive N, else
// `fallback`.
template <typename Char>
int PositiveOption(int argc, Char** argv, const Char* prefix, int fallback) {
  for (int i = 1; i < argc; ++i) {
    const std::optional<long> value = OptionNumber(argv[i], std::basic_string<Char>(prefix));
    if (value && *value > 0) return static_cast<int>(*value);
  }
  return fallback;
}

// The value of the first "<prefix>N" argument, whatever N is, else
// `fallback`.
template <typename Char>
long NumberOption(int argc, Char** argv, const Char* prefix, long fallback) {
  for (int i = 1; i < argc; ++i) {
    if (const std::optional<long> value = OptionNumber(argv[i], std::basic_string<Char>(prefix))) {
      return *value;
    }
  }
  return fallback;
}

}  // namespace orvat::bench

#endif  // ORVAT_BENCH_COMMON_BENCH_STATS_H_
