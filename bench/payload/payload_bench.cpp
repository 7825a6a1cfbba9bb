// Building the share payload for 1, 1,000 and 100,000 shared files: time per
// build and the peak of heap memory held while building, both per file, and
// how they grow from one size to the next. Linear growth keeps the per-file
// figures flat: the ratios printed at the end are then close to 1.
//   bench_payload [--trials=N]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "counting_heap.h"
#include "share/share_payload.h"

namespace {

using orvat::bench::Median;
using orvat::bench::Ticks;
using orvat::bench::TicksToMs;

constexpr size_t kFileCounts[] = {1, 1000, 100000};
// Small builds are repeated until a trial covers about this many files, so
// that every trial lasts long enough for the clock.
constexpr size_t kFilesPerTrial = 200000;
constexpr int kDefaultTrials = 5;

struct Measurement {
  size_t files = 0;
  double ms_per_build = 0;
  size_t peak_bytes = 0;     // held at most during one build, beyond what was held before
  size_t payload_bytes = 0;  // the document's UTF-16 text
};

// Paths as a share of photos would list them, each with a character that the
// document must escape.
ShareData SharedFiles(size_t count) {
  std::vector<std::wstring> paths;
  paths.reserve(count);
  wchar_t path[96];
  for (size_t i = 0; i < count; ++i) {
    std::swprintf(path, 96, L"C:\\Users\\Orvat\\Pictures\\Holiday \"2024\"\\IMG_%06llu.jpg",
                  static_cast<unsigned long long>(i));
    paths.emplace_back(path);
  }
  ShareData data;
  data.text = L"Photos from the holiday";
  data.item_paths = std::move(paths);
  return data;
}

Measurement Measure(size_t files, int trials) {
  const ShareData data = SharedFiles(files);
  Measurement measurement;
  measurement.files = files;

  orvat::bench::ResetHeapPeak();
  const size_t held_before = orvat::bench::HeapBytesHeld();
  measurement.payload_bytes = BuildSharePayload(data).size() * sizeof(wchar_t);
  measurement.peak_bytes = orvat::bench::HeapPeakBytes() - held_before;

  const size_t repeats = files >= kFilesPerTrial ? 1 : kFilesPerTrial / files;
  std::vector<double> ms_per_build;
  for (int trial = 0; trial < trials; ++trial) {
    size_t total = 0;
    const int64_t start = Ticks();
    for (size_t i = 0; i < repeats; ++i) total += BuildSharePayload(data).size();
    const double elapsed = TicksToMs(Ticks() - start);
    if (total == 0) return measurement;  // keeps the builds from being optimised away
    ms_per_build.push_back(elapsed / static_cast<double>(repeats));
  }
  measurement.ms_per_build = Median(ms_per_build);
  return measurement;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int trials = orvat::bench::PositiveOption(argc, argv, L"--trials=", kDefaultTrials);
  std::vector<Measurement> measurements;
  for (const size_t files : kFileCounts) measurements.push_back(Measure(files, trials));

  std::printf("share payload, median of %d trials per size\n", trials);
  std::printf("  %9s %12s %14s %14s %14s %12s\n", "files", "ms/build", "us/file", "peak bytes",
              "peak B/file", "payload B");
  for (const Measurement& m : measurements) {
    const double files = static_cast<double>(m.files);
    std::printf("  %9llu %12.4f %14.3f %14llu %14.1f %12llu\n",
                static_cast<unsigned long long>(m.files), m.ms_per_build,
                m.ms_per_build * 1000.0 / files, static_cast<unsigned long long>(m.peak_bytes),
                static_cast<double>(m.peak_bytes) / files,
                static_cast<unsigned long long>(m.payload_bytes));
  }
  for (size_t i = 1; i < measurements.size(); ++i) {
    const Measurement& from = measurements[i - 1];
    const Measurement& to = measurements[i];
    const double files = static_cast<double>(to.files) / static_cast<double>(from.files);
    std::printf("  ratio payload %llu -> %llu files (x%.0f): time x%.1f, peak memory x%.1f;"
                " per file: time %.2f, memory %.2f\n",
                static_cast<unsigned long long>(from.files),
                static_cast<unsigned long long>(to.files), files, to.ms_per_build / from.ms_per_build,
                static_cast<double>(to.peak_bytes) / static_cast<double>(from.peak_bytes),
                to.ms_per_build / from.ms_per_build / files,
                static_cast<double>(to.peak_bytes) / static_cast<double>(from.peak_bytes) / files);
  }
  return 0;
}
