// Building the share payload for 1, 1,000 and 100,000 shared files, against
// RapidJSON's Writer building the same document: time per file and the peak
// of heap memory held while building, per file. The two take turns, trial by
// trial. Standard C++ only: the same program builds for Windows (run under
// Wine) and natively with the host compiler (bench/payload/native).
//   bench_payload [--trials=N]
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "counting_heap.h"
#include "share/share_payload.h"

#if ORVAT_BENCH_RAPIDJSON
#include "rapidjson_payload.h"
#endif

namespace {

using orvat::bench::Summarize;
using orvat::bench::Summary;
using Clock = std::chrono::steady_clock;

constexpr size_t kFileCounts[] = {1, 1000, 100000};
// Small builds are repeated until a trial covers about this many files, so
// that every trial lasts long enough for the clock.
constexpr size_t kFilesPerTrial = 200000;
constexpr int kDefaultTrials = 21;
#ifdef _WIN32
constexpr char kBuild[] = "Windows build";
#else
constexpr char kBuild[] = "native build";
#endif

struct Contender {
  const char* label;
  size_t (*build)(const ShareData&);  // the document's length in units
};

size_t BuildWithProduct(const ShareData& data) { return BuildSharePayload(data).size(); }

const Contender kContenders[] = {
    {"BuildSharePayload", BuildWithProduct},
#if ORVAT_BENCH_RAPIDJSON
    {"RapidJSON Writer", orvat::bench::BuildWithRapidJson},
#endif
};
constexpr size_t kContenderCount = sizeof(kContenders) / sizeof(kContenders[0]);

struct Result {
  Summary us_per_file;
  size_t peak_bytes = 0;  // held at most during one build, beyond what was held before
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

size_t PeakBytesOfOneBuild(const Contender& contender, const ShareData& data) {
  orvat::bench::ResetHeapPeak();
  const size_t held_before = orvat::bench::HeapBytesHeld();
  contender.build(data);
  return orvat::bench::HeapPeakBytes() - held_before;
}

// Microseconds per file over one trial; false if the builds made nothing,
// which also keeps them from being optimised away.
bool TimeTrial(const Contender& contender, const ShareData& data, size_t files, double* us) {
  const size_t repeats = files >= kFilesPerTrial ? 1 : kFilesPerTrial / files;
  size_t total = 0;
  const Clock::time_point start = Clock::now();
  for (size_t i = 0; i < repeats; ++i) total += contender.build(data);
  const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
  *us = elapsed.count() / static_cast<double>(repeats * files);
  return total != 0;
}

// Both contenders must write the very same document, or the race is unfair.
bool SameDocuments(const ShareData& data) {
#if ORVAT_BENCH_RAPIDJSON
  if (orvat::bench::RapidJsonDocument(data) != BuildSharePayload(data)) {
    std::fprintf(stderr, "RapidJSON and BuildSharePayload wrote different documents\n");
    return false;
  }
#else
  (void)data;
#endif
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int trials = orvat::bench::PositiveOption(argc, argv, "--trials=", kDefaultTrials);
  std::printf(
      "share payload, %d trials per size, contenders taking turns;"
      " us/file as median [min-max]\n",
      trials);
#if !ORVAT_BENCH_RAPIDJSON
  std::printf("  (built without RapidJSON: no comparison)\n");
#endif
  std::printf("  %8s  %-18s %28s %12s\n", "files", "contender", "us/file", "peak B/file");
  for (const size_t files : kFileCounts) {
    const ShareData data = SharedFiles(files);
    if (!SameDocuments(data)) return 1;
    Result results[kContenderCount];
    std::vector<double> us[kContenderCount];
    for (size_t c = 0; c < kContenderCount; ++c) {
      results[c].peak_bytes = PeakBytesOfOneBuild(kContenders[c], data);
    }
    for (int trial = 0; trial < trials; ++trial) {
      for (size_t turn = 0; turn < kContenderCount; ++turn) {
        const size_t c = (turn + static_cast<size_t>(trial)) % kContenderCount;
        double trial_us = 0;
        if (!TimeTrial(kContenders[c], data, files, &trial_us)) return 1;
        us[c].push_back(trial_us);
      }
    }
    for (size_t c = 0; c < kContenderCount; ++c) {
      results[c].us_per_file = Summarize(us[c]);
      const Summary& s = results[c].us_per_file;
      std::printf("  %8llu  %-18s %8.4f [%7.4f - %7.4f] %12.1f\n",
                  static_cast<unsigned long long>(files), kContenders[c].label, s.median, s.min,
                  s.max, static_cast<double>(results[c].peak_bytes) / static_cast<double>(files));
    }
    // Rows of the summary table that scripts/bench.sh collects.
    for (size_t c = 1; c < kContenderCount; ++c) {
      std::printf(
          "| payload, %llu files, %s | %s | %s | %.2f | peak %.0f / %.0f B per file = %.2f |\n",
          static_cast<unsigned long long>(files), kBuild, kContenders[0].label,
          kContenders[c].label, results[0].us_per_file.median / results[c].us_per_file.median,
          static_cast<double>(results[0].peak_bytes) / static_cast<double>(files),
          static_cast<double>(results[c].peak_bytes) / static_cast<double>(files),
          static_cast<double>(results[0].peak_bytes) / static_cast<double>(results[c].peak_bytes));
    }
  }
  return 0;
}
