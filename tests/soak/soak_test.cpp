// The host keeps nothing per message: hundreds of drags of the shown window
// through real move loops (through orvat.exe's window channel, through its
// table from another thread, and the two joined in one loop), and thousands
// of other calls, leave the process's busy heap, committed memory and handles
// where they were. The stand-in engine in the same process keeps only
// bounded records, so what is measured is the host.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e_report.h"
#include "process_runner.h"
#include "soak_runs.h"

namespace orvat::test {

namespace {

constexpr DWORD kSoakTimeoutMs = 280000;  // inside the test's own limit
// What a run may grow by on the whole, so well below one byte per message
// that anything kept per message fails it. Growth is taken from the half of
// the run that grew less, doubled: what is kept per message grows in both
// halves, while a heap filling a cache of its own does so once, in one of
// them (Wine 10 grows by 3.5 KB once, in a run of 3,000 calls as of 9,000).
constexpr long long kAllowedHeapGrowth = 2048;
constexpr long long kAllowedCommitGrowth = 64 * 1024;
constexpr long long kAllowedHandleGrowth = 2;

struct SoakRun {
  const char* name;
  int count;
  const char* first_reply;  // in hex
  int loops_per_message;    // move loops that each message runs
};

// One figure before, between and after the two halves of a run.
struct Measure {
  long long at[3];

  long long Growth() const { return 2 * std::min(at[1] - at[0], at[2] - at[1]); }
  std::string Text() const {
    char text[128];
    std::snprintf(text, sizeof(text), "%lld -> %lld -> %lld (counted %+lld)", at[0], at[1], at[2],
                  Growth());
    return text;
  }
};

Measure MeasureAt(const std::vector<std::string>& fields, size_t first) {
  return {{std::stoll(fields[first]), std::stoll(fields[first + 1]), std::stoll(fields[first + 2])}};
}

const SoakRun kRuns[] = {
    {soak::kChannelDrags, soak::kDragCount, "0000", 1},   // success, null
    {soak::kTableDrags, soak::kDragCount, "31", 1},       // "1": the table's true
    {soak::kJoinedDrags, soak::kDragCount, "000031", 1},  // both answered, one loop
    {soak::kChannelCalls, soak::kCallCount, "", 0},       // not implemented: empty
};

TEST(Soak, DragsAndCallsLeaveNothingBehindPerMessage) {
  const ProcessOutcome outcome = RunProcess(e2e::Testbed(L"soak"), L"", kSoakTimeoutMs);
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timed_out) << outcome.out << outcome.err;
  EXPECT_EQ(outcome.exit_code, 0u) << outcome.err;
  ASSERT_EQ(e2e::Reported(outcome.out, "MAIN_WINDOW").size(), 0u) << outcome.out;

  const std::vector<std::string> replies = e2e::Reported(outcome.out, "REPLY");
  for (const SoakRun& run : kRuns) {
    SCOPED_TRACE(run.name);
    EXPECT_NE(
        std::find(replies.begin(), replies.end(), std::string(run.name) + " " + run.first_reply),
        replies.end())
        << outcome.out;
    const std::vector<std::string> fields = e2e::Fields(e2e::ReportedOnce(outcome.out, run.name));
    ASSERT_EQ(fields.size(), 11u) << outcome.out;
    const long long count = std::stoll(fields[0]);
    const Measure heap = MeasureAt(fields, 1);
    const Measure commit = MeasureAt(fields, 4);
    const Measure handles = MeasureAt(fields, 7);
    const long long loops = std::stoll(fields[10]);
    const long long heap_growth = heap.Growth(), commit_growth = commit.Growth();
    const long long handle_growth = handles.Growth();
    std::printf("%s: %lld messages, %lld move loops; busy heap %s bytes; committed private %s "
                "bytes; handles %s\n",
                run.name, count, loops, heap.Text().c_str(), commit.Text().c_str(),
                handles.Text().c_str());
    EXPECT_EQ(count, run.count);
    EXPECT_EQ(loops, count * run.loops_per_message) << "not every drag ran, or joined, a real loop";
    EXPECT_LT(heap_growth, kAllowedHeapGrowth);
    EXPECT_LT(commit_growth, kAllowedCommitGrowth);
    EXPECT_LE(handle_growth, kAllowedHandleGrowth);
  }
}

}  // namespace

}  // namespace orvat::test
