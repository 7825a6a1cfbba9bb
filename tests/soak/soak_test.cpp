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
#include "wine_platform.h"

namespace orvat::test {

namespace {

constexpr DWORD kSoakTimeoutMs = 280000;  // inside the test's own limit
// What each quarter of a run may grow by, so well below one byte per
// message that anything kept per message fails it: what is kept per message
// grows in every quarter, and a quarter that shrank hides nothing in the
// others.
constexpr long long kAllowedHeapGrowth = 512;
constexpr long long kAllowedCommitGrowth = 64 * 1024;
constexpr long long kAllowedHandleGrowth = 2;
// Under Wine 10 the heap of the joined drags at times grows once, by some
// 47 KB, at a moment of its own and over a few hundred milliseconds, so that
// it may span two neighbouring quarters: that much, there, is allowed beside
// the bound of each quarter. Anything kept per message still shows in the
// other quarters.
constexpr long long kWine10OnceOnlyHeapGrowth = 64 * 1024;

struct SoakRun {
  const char* name;
  int count;
  const char* first_reply;  // in hex
  int loops_per_message;    // move loops that each message runs
};

// One figure before, between and after the parts of a run.
struct Measure {
  long long at[soak::kParts + 1];

  std::vector<long long> Growths() const {
    std::vector<long long> growths;
    for (int part = 1; part <= soak::kParts; ++part) growths.push_back(at[part] - at[part - 1]);
    return growths;
  }
  std::string Text() const {
    std::string text = std::to_string(at[0]);
    for (int part = 1; part <= soak::kParts; ++part) text += " -> " + std::to_string(at[part]);
    text += " (parts";
    for (const long long growth : Growths()) text += " " + std::to_string(growth);
    return text + ")";
  }
};

// No part of `measure` grew by more than `allowed`, except for at most two
// neighbouring ones that together grew by `once_only` at most.
void ExpectEveryPartWithin(const char* what, const Measure& measure, long long allowed,
                           long long once_only = 0) {
  const std::vector<long long> growths = measure.Growths();
  int first_over = -1, last_over = -1;
  long long over_total = 0;
  for (int part = 0; part < static_cast<int>(growths.size()); ++part) {
    if (growths[part] <= allowed) continue;
    if (first_over < 0) first_over = part;
    last_over = part;
    over_total += growths[part];
  }
  if (first_over < 0) return;
  EXPECT_LE(last_over - first_over, 1) << what << " grew in parts apart: " << measure.Text();
  EXPECT_LE(over_total, once_only) << what << " " << measure.Text();
}

Measure MeasureAt(const std::vector<std::string>& fields, size_t first) {
  Measure measure;
  for (int at = 0; at <= soak::kParts; ++at) measure.at[at] = std::stoll(fields[first + at]);
  return measure;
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
  EXPECT_EQ(e2e::Reported(outcome.out, "STALLED"), std::vector<std::string>()) << outcome.out;
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "BUTTON_DOWN"), "1") << "the drags ran without a button";

  const std::vector<std::string> replies = e2e::Reported(outcome.out, "REPLY");
  for (const SoakRun& run : kRuns) {
    SCOPED_TRACE(run.name);
    EXPECT_NE(
        std::find(replies.begin(), replies.end(), std::string(run.name) + " " + run.first_reply),
        replies.end())
        << outcome.out;
    const std::vector<std::string> fields = e2e::Fields(e2e::ReportedOnce(outcome.out, run.name));
    constexpr size_t kFigures = soak::kParts + 1;
    ASSERT_EQ(fields.size(), 2 + 3 * kFigures) << outcome.out;
    const long long count = std::stoll(fields[0]);
    const Measure heap = MeasureAt(fields, 1);
    const Measure commit = MeasureAt(fields, 1 + kFigures);
    const Measure handles = MeasureAt(fields, 1 + 2 * kFigures);
    const long long loops = std::stoll(fields[1 + 3 * kFigures]);
    std::printf("%s: %lld messages, %lld move loops; busy heap %s bytes; committed private %s "
                "bytes; handles %s\n",
                run.name, count, loops, heap.Text().c_str(), commit.Text().c_str(),
                handles.Text().c_str());
    EXPECT_EQ(count, run.count);
    EXPECT_EQ(loops, count * run.loops_per_message) << "not every drag ran, or joined, a real loop";
    const bool once_only_allowed =
        WineMajorVersion() == 10 && std::string(run.name) == soak::kJoinedDrags;
    ExpectEveryPartWithin("busy heap", heap, kAllowedHeapGrowth,
                          once_only_allowed ? kWine10OnceOnlyHeapGrowth : 0);
    ExpectEveryPartWithin("committed private", commit, kAllowedCommitGrowth);
    ExpectEveryPartWithin("handles", handles, kAllowedHandleGrowth);
  }
}

}  // namespace

}  // namespace orvat::test
