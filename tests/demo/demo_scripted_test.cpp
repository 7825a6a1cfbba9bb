// The demo's unattended tour through orvat.exe: every door the app has to the
// window (the exported table, the window command, the window channel) works,
// the tour says so line by line, and the closed window ends the process with 0.
// The run's DPI comes from the harness (--expect-dpi=N, 96 without one); the
// tour's sizes and the DPI it reports must be those of that DPI.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_settings.h"
#include "process_runner.h"

namespace orvat::test {

namespace {

std::wstring DemoHost() { return ExecutableFolder() + L"..\\testbeds\\demo\\orvat.exe"; }

bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& line : lines) {
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

struct TourCase {
  const char* name;
  std::wstring command_line_tail;
  std::string arguments_line;
};

const TourCase kTourCases[] = {
    {"without a share", L"--scripted", "demo: entry arguments: 1, share payload: none"},
    // What the share step appends: "--share" and the payload, last.
    {"with a share payload", L"--scripted --share \"{\\\"content\\\":\\\"caf\u00e9\\\"}\"",
     "demo: entry arguments: 3, share payload: 19 bytes"},
};

// What the tour's sizing steps report at one DPI: its 640 x 480 and the
// 400 x 300 minimum in logical pixels, asked for and held in physical ones.
struct SizingAtDpi {
  unsigned dpi;
  const char* resize;
  const char* size_limit;
};

const SizingAtDpi kSizingByDpi[] = {
    {96, "demo: resize ok: asked 640x480 px, got 640x480 px at 96 DPI",
     "demo: size limit ok: asked 200x150 px, kept at 400x300 px, the minimum 400x300 px"},
    {144, "demo: resize ok: asked 960x720 px, got 960x720 px at 144 DPI",
     "demo: size limit ok: asked 300x225 px, kept at 600x450 px, the minimum 600x450 px"},
};

// The lines' beginnings, in the order the tour takes them. Without a window
// manager to take the move over, the drag runs the system's move loop, and
// "ok" means the window followed the pointer.
std::vector<std::string> ExpectedSteps(const SizingAtDpi& sizing) {
  return {
      "demo: show ok: hidden until the page was set, shown, first frame painted",
      "demo: title ok: \"Orvat demo \xc2\xb7 scripted\"",
      sizing.resize,
      sizing.size_limit,
      "demo: drag ok: reply success, move loop ran",
      "demo: close ok:",
      "demo: scripted run passed",
  };
}

TEST(DemoScriptedTour, EveryStepPassesAndTheProcessEndsWithZero) {
  const SizingAtDpi* sizing = nullptr;
  for (const SizingAtDpi& row : kSizingByDpi) {
    if (row.dpi == ExpectedDpi()) sizing = &row;
  }
  ASSERT_NE(sizing, nullptr) << "no sizes known for " << ExpectedDpi() << " DPI";
  const std::vector<std::string> steps = ExpectedSteps(*sizing);
  for (const TourCase& c : kTourCases) {
    SCOPED_TRACE(c.name);
    const ProcessOutcome outcome = RunProcess(DemoHost(), c.command_line_tail);
    ASSERT_TRUE(outcome.started);
    ASSERT_FALSE(outcome.timed_out) << outcome.out;
    EXPECT_EQ(outcome.exit_code, 0u) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.out.find("FAILED"), std::string::npos) << outcome.out;

    const std::vector<std::string> lines = SplitLines(outcome.out);
    EXPECT_TRUE(HasLineStartingWith(lines, c.arguments_line)) << outcome.out;
    size_t next = 0;
    for (const std::string& step : steps) {
      while (next < lines.size() && lines[next].rfind(step, 0) != 0) ++next;
      ASSERT_LT(next, lines.size()) << "missing or out of order: " << step << "\n" << outcome.out;
    }
  }
}

}  // namespace

}  // namespace orvat::test
