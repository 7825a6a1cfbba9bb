// The host keeps nothing per message: thousands of drags and calls through
// orvat.exe's window channel and table leave the process's busy heap and
// committed memory where they were. The stand-in engine in the same process
// keeps only bounded records, so what is measured is the host.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e_report.h"
#include "process_runner.h"
#include "soak_runs.h"

namespace {

constexpr DWORD kSoakTimeoutMs = 240000;
// What a run may grow by on the whole, so well below one byte per message
// that anything kept per message fails it.
constexpr long long kAllowedHeapGrowth = 4096;
constexpr long long kAllowedCommitGrowth = 64 * 1024;

struct SoakRun {
  const char* name;
  const char* first_reply;  // in hex
};

const SoakRun kRuns[] = {
    {soak::kChannelDrags, "0000"},  // success, null
    {soak::kTableDrags, "31"},      // "1": the table's true
    {soak::kChannelCalls, ""},      // not implemented: empty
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
    EXPECT_NE(std::find(replies.begin(), replies.end(),
                        std::string(run.name) + " " + run.first_reply),
              replies.end())
        << outcome.out;
    const std::vector<std::string> fields = e2e::Fields(e2e::ReportedOnce(outcome.out, run.name));
    ASSERT_EQ(fields.size(), 5u) << outcome.out;
    const long long count = std::stoll(fields[0]);
    const long long heap_growth = std::stoll(fields[2]) - std::stoll(fields[1]);
    const long long commit_growth = std::stoll(fields[4]) - std::stoll(fields[3]);
    std::printf("%s: %lld messages; busy heap %s -> %s bytes (%+lld); committed private %s -> %s "
                "bytes (%+lld)\n",
                run.name, count, fields[1].c_str(), fields[2].c_str(), heap_growth,
                fields[3].c_str(), fields[4].c_str(), commit_growth);
    EXPECT_EQ(count, soak::kCount);
    EXPECT_LT(heap_growth, kAllowedHeapGrowth);
    EXPECT_LT(commit_growth, kAllowedCommitGrowth);
  }
}

}  // namespace
