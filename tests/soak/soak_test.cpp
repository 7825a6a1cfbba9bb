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
// that anything kept per message fails it.
constexpr long long kAllowedHeapGrowth = 4096;
constexpr long long kAllowedCommitGrowth = 64 * 1024;
constexpr long long kAllowedHandleGrowth = 2;

struct SoakRun {
  const char* name;
  int count;
  const char* first_reply;  // in hex
  int loops_per_message;    // move loops that each message runs
};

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
    ASSERT_EQ(fields.size(), 8u) << outcome.out;
    const long long count = std::stoll(fields[0]);
    const long long heap_growth = std::stoll(fields[2]) - std::stoll(fields[1]);
    const long long commit_growth = std::stoll(fields[4]) - std::stoll(fields[3]);
    const long long handle_growth = std::stoll(fields[6]) - std::stoll(fields[5]);
    const long long loops = std::stoll(fields[7]);
    std::printf(
        "%s: %lld messages, %lld move loops; busy heap %s -> %s bytes (%+lld); committed "
        "private %s -> %s bytes (%+lld); handles %s -> %s (%+lld)\n",
        run.name, count, loops, fields[1].c_str(), fields[2].c_str(), heap_growth,
        fields[3].c_str(), fields[4].c_str(), commit_growth, fields[5].c_str(), fields[6].c_str(),
        handle_growth);
    EXPECT_EQ(count, run.count);
    EXPECT_EQ(loops, count * run.loops_per_message) << "not every drag ran, or joined, a real loop";
    EXPECT_LT(heap_growth, kAllowedHeapGrowth);
    EXPECT_LT(commit_growth, kAllowedCommitGrowth);
    EXPECT_LE(handle_growth, kAllowedHandleGrowth);
  }
}

}  // namespace

}  // namespace orvat::test
