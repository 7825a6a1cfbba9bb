// Building the share payload for 1, 1,000 and 100,000 shared files, against
// RapidJSON's Writer building the same document, and against the least that
// a builder of one exact-size result can take, the result's buffer alone:
// time per file and the peak of heap memory held while building, per file.
// Standard C++ (and a child process): the same program builds for Windows
// (run under Wine) and natively with the host compiler (bench/payload/native).
//
// Two measures. Repeated builds: the cost of a build once the program and its
// heap are warm. First build: one build, the first in a fresh process, which
// is how the host builds the payload (once, at start-up).
//
// Each contender builds in processes of its own, and the processes take
// turns. In one shared process the result depended on the heap the other
// contender had left behind: a block of the document's size is placed, and
// its pages kept or given back, according to what the heap already holds.
//   bench_payload [--trials=N]              both measures
//   bench_payload --contender=C --files=F --trials=N [--first-build]
//                                           one contender's trials
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "counting_heap.h"
#include "own_process.h"
#include "share/share_payload.h"

#if ORVAT_BENCH_RAPIDJSON
#include "rapidjson_payload.h"
#endif

namespace orvat::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kFileCounts[] = {1, 1000, 100000};
// Small builds are repeated until a trial covers about this many files, so
// that every trial lasts long enough for the clock.
constexpr size_t kFilesPerTrial = 200000;
constexpr int kDefaultTrials = 21;
constexpr int kTrialsPerProcess = 3;
constexpr char kFirstBuildFlag[] = "--first-build";

enum class Measure { kRepeatedBuilds, kFirstBuild };
#ifdef _WIN32
constexpr char kBuild[] = "Windows build";
#else
constexpr char kBuild[] = "native build";
#endif

struct Contender {
  const char* label;
  size_t (*build)(const orvat::ShareData&);  // the document's length in units
};

size_t BuildWithProduct(const orvat::ShareData& data) {
  return orvat::BuildSharePayload(data).size();
}

// The document's length in units, for the buffer-alone contender; found in
// its own process before it is timed.
size_t document_units = 0;

// The least any builder of one exact-size result pays: that result's block
// alone, asked for at the document's size (as the string asks for it), every
// byte written once as fast as memset writes, and given back.
size_t ResultBufferAlone(const orvat::ShareData&) {
  const size_t bytes = (document_units + 1) * sizeof(wchar_t);  // with the terminator
  void* block = ::operator new(bytes);
  std::memset(block, 0, bytes);
  // Read back, so that the fill is part of the result and stays.
  const size_t units = static_cast<const wchar_t*>(block)[document_units] == 0 ? document_units : 0;
  ::operator delete(block);
  return units;
}

const Contender kContenders[] = {
    {"BuildSharePayload", BuildWithProduct},
    {"its buffer alone", ResultBufferAlone},
#if ORVAT_BENCH_RAPIDJSON
    {"RapidJSON Writer", orvat::bench::BuildWithRapidJson},
#endif
};
constexpr size_t kContenderCount = sizeof(kContenders) / sizeof(kContenders[0]);
constexpr size_t kBufferAlone = 1;

struct Result {
  Summary us_per_file;
  size_t peak_bytes = 0;  // held at most during one build, beyond what was held before
};

// Paths as a share of photos would list them, each with a character that the
// document must escape.
orvat::ShareData SharedFiles(size_t count) {
  std::vector<std::wstring> paths;
  paths.reserve(count);
  wchar_t path[96];
  for (size_t i = 0; i < count; ++i) {
    std::swprintf(path, 96, L"C:\\Users\\Orvat\\Pictures\\Holiday \"2024\"\\IMG_%06llu.jpg",
                  static_cast<unsigned long long>(i));
    paths.emplace_back(path);
  }
  orvat::ShareData data;
  data.text = L"Photos from the holiday";
  data.itemPaths = std::move(paths);
  return data;
}

size_t PeakBytesOfOneBuild(const Contender& contender, const orvat::ShareData& data) {
  orvat::bench::ResetHeapPeak();
  const size_t held_before = orvat::bench::HeapBytesHeld();
  contender.build(data);
  return orvat::bench::HeapPeakBytes() - held_before;
}

// Microseconds per file over one trial; false if the builds made nothing,
// which also keeps them from being optimised away.
bool TimeTrial(const Contender& contender, const orvat::ShareData& data, size_t files, double* us) {
  const size_t repeats = files >= kFilesPerTrial ? 1 : kFilesPerTrial / files;
  size_t total = 0;
  const Clock::time_point start = Clock::now();
  for (size_t i = 0; i < repeats; ++i) total += contender.build(data);
  const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
  *us = elapsed.count() / static_cast<double>(repeats * files);
  return total != 0;
}

// Both contenders must write the very same document, or the race is unfair.
bool SameDocuments(const orvat::ShareData& data) {
#if ORVAT_BENCH_RAPIDJSON
  if (orvat::bench::RapidJsonDocument(data) != orvat::BuildSharePayload(data)) {
    std::fprintf(stderr, "RapidJSON and BuildSharePayload wrote different documents\n");
    return false;
  }
#else
  (void)data;
#endif
  return true;
}

// One contender, one size, in this process: the peak of one build, then the
// trials, as lines the comparison reads. An untimed trial comes first, so
// that the timed ones find the program and its heap as a running program has
// them.
int RunTrials(size_t contender, size_t files, int trials, Measure measure) {
  if (contender >= kContenderCount) return 1;
  const orvat::ShareData data = SharedFiles(files);
  if (contender == kBufferAlone) document_units = orvat::BuildSharePayload(data).size();
  if (measure == Measure::kFirstBuild) {
    const Clock::time_point start = Clock::now();
    const size_t peak = PeakBytesOfOneBuild(kContenders[contender], data);
    const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
    std::printf("peak %llu\ntrial %.6f\n", static_cast<unsigned long long>(peak),
                elapsed.count() / static_cast<double>(files));
    return 0;
  }
  std::printf("peak %llu\n",
              static_cast<unsigned long long>(PeakBytesOfOneBuild(kContenders[contender], data)));
  double untimed = 0;
  if (!TimeTrial(kContenders[contender], data, files, &untimed)) return 1;
  for (int trial = 0; trial < trials; ++trial) {
    double us = 0;
    if (!TimeTrial(kContenders[contender], data, files, &us)) return 1;
    std::printf("trial %.6f\n", us);
  }
  return 0;
}

// Runs `trials` trials of a contender in a process of its own and adds what
// it measured to `result` and `us`.
bool TrialsInOwnProcess(size_t contender, size_t files, int trials, Measure measure, Result* result,
                        std::vector<double>* us) {
  std::string out;
  std::string arguments = "--contender=" + std::to_string(contender) +
                          " --files=" + std::to_string(files) +
                          " --trials=" + std::to_string(trials);
  if (measure == Measure::kFirstBuild) arguments += std::string(" ") + kFirstBuildFlag;
  if (!orvat::bench::RunThisProgram(arguments, &out)) {
    std::fprintf(stderr, "%s with %llu files failed\n", kContenders[contender].label,
                 static_cast<unsigned long long>(files));
    return false;
  }
  for (size_t at = 0; at < out.size();) {
    size_t line_end = out.find('\n', at);
    if (line_end == std::string::npos) line_end = out.size();
    const std::string line = out.substr(at, line_end - at);
    unsigned long long peak = 0;
    double trial_us = 0;
    if (std::sscanf(line.c_str(), "peak %llu", &peak) == 1) {
      result->peak_bytes = static_cast<size_t>(peak);
    } else if (std::sscanf(line.c_str(), "trial %lf", &trial_us) == 1) {
      us->push_back(trial_us);
    }
    at = line_end + 1;
  }
  return true;
}

bool HasFlag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) return true;
  }
  return false;
}

// Both contenders at every size, each in processes of its own taking turns;
// prints the figures and the rows of the summary table.
bool Compare(Measure measure, int trials) {
  const bool first_build = measure == Measure::kFirstBuild;
  if (first_build) {
    std::printf(
        "share payload, first build in a fresh process, %d processes per contender and size,"
        " taking turns; us/file as median [min-max]\n",
        trials);
  } else {
    std::printf(
        "share payload, repeated builds, %d trials per size, each contender in processes of its"
        " own taking turns; us/file as median [min-max]\n",
        trials);
  }
  std::printf("  %8s  %-18s %28s %12s\n", "files", "contender", "us/file", "peak B/file");
  const int per_process = first_build ? 1 : kTrialsPerProcess;
  for (const size_t files : kFileCounts) {
    if (!SameDocuments(SharedFiles(files))) return false;
    Result results[kContenderCount];
    std::vector<double> us[kContenderCount];
    for (int round = 0; us[0].size() < static_cast<size_t>(trials); ++round) {
      for (size_t turn = 0; turn < kContenderCount; ++turn) {
        const size_t c = (turn + static_cast<size_t>(round)) % kContenderCount;
        const int left = trials - static_cast<int>(us[c].size());
        const int now = left < per_process ? left : per_process;
        if (!TrialsInOwnProcess(c, files, now, measure, &results[c], &us[c])) return false;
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
          "| payload, %s%llu files, %s | %s | %s | %.2f | peak %.0f / %.0f B per file = %.2f |\n",
          first_build ? "first build, " : "", static_cast<unsigned long long>(files), kBuild,
          kContenders[0].label, kContenders[c].label,
          results[0].us_per_file.median / results[c].us_per_file.median,
          static_cast<double>(results[0].peak_bytes) / static_cast<double>(files),
          static_cast<double>(results[c].peak_bytes) / static_cast<double>(files),
          static_cast<double>(results[0].peak_bytes) / static_cast<double>(results[c].peak_bytes));
    }
  }
  return true;
}

}  // namespace

}  // namespace orvat::bench

int main(int argc, char** argv) {
  using namespace orvat::bench;
  const int trials = orvat::bench::PositiveOption(argc, argv, "--trials=", kDefaultTrials);
  const long contender = orvat::bench::NumberOption(argc, argv, "--contender=", -1L);
  const Measure measure =
      HasFlag(argc, argv, kFirstBuildFlag) ? Measure::kFirstBuild : Measure::kRepeatedBuilds;
  if (contender >= 0) {
    return RunTrials(static_cast<size_t>(contender),
                     static_cast<size_t>(orvat::bench::NumberOption(argc, argv, "--files=", 1L)),
                     trials, measure);
  }
#if !ORVAT_BENCH_RAPIDJSON
  std::printf("(built without RapidJSON: no comparison)\n");
#endif
  if (!Compare(Measure::kRepeatedBuilds, trials)) return 1;
  std::printf("\n");
  return Compare(Measure::kFirstBuild, trials) ? 0 : 1;
}
