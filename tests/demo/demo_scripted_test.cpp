// The demo's unattended tour through orvat.exe: every door the app has to the
// window (the exported table, the window command, the window channel) works,
// the tour says so line by line, and the closed window ends the process with 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_runner.h"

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

// In the order the tour takes them. Without a window manager to take the move
// over, the drag runs the system's move loop, and "ok" means the window
// followed the pointer.
const char* const kSteps[] = {
    "demo: show ok: hidden until the page was set, shown, first frame painted",
    "demo: title ok: \"Orvat demo \xc2\xb7 scripted\"",
    "demo: resize ok:",
    "demo: size limit ok:",
    "demo: drag ok: reply success, move loop ran",
    "demo: close ok:",
    "demo: scripted run passed",
};

TEST(DemoScriptedTour, EveryStepPassesAndTheProcessEndsWithZero) {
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
    for (const char* step : kSteps) {
      while (next < lines.size() && lines[next].rfind(step, 0) != 0) ++next;
      ASSERT_LT(next, lines.size()) << "missing or out of order: " << step << "\n" << outcome.out;
    }
  }
}

}  // namespace
