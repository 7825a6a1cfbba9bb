// orvat.exe and the frame controller end to end: the window starts centred on
// the monitor under the pointer, the app's size limits hold at the window's
// DPI, and the app's commands move, retitle and show the window. The same
// program runs at 96 and at 144 DPI; each run names the DPI it expects
// (--expect-dpi=N, 96 without one).
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "expected_settings.h"
#include "e2e_report.h"
#include "hex.h"
#include "process_runner.h"

namespace orvat::test {

namespace {

// Physical pixels, at each DPI the test runs at.
struct SizeByDpi {
  SIZE at96;
  SIZE at144;
  SIZE At(unsigned dpi) const { return dpi == 144 ? at144 : at96; }
};

struct WindowState {
  POINT position;
  SIZE size;
  bool visible;
  std::string title;  // UTF-8
};

bool operator==(const WindowState& a, const WindowState& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && a.size.cx == b.size.cx &&
         a.size.cy == b.size.cy && a.visible == b.visible && a.title == b.title;
}

void PrintTo(const WindowState& state, std::ostream* out) {
  *out << "(" << state.position.x << ", " << state.position.y << ") " << state.size.cx << " x "
       << state.size.cy << (state.visible ? " visible" : " hidden") << " \"" << state.title << "\"";
}

// "x y width height visible title-hex", as the app reports a state.
WindowState ParseState(const std::string& reported) {
  const std::vector<std::string> f = e2e::Fields(reported);
  if (f.size() < 5) return WindowState{{-1, -1}, {-1, -1}, false, "<unreadable: " + reported + ">"};
  return WindowState{{std::stol(f[0]), std::stol(f[1])},
                     {std::stol(f[2]), std::stol(f[3])},
                     f[4] == "1",
                     f.size() > 5 ? BytesOfHex(f[5]) : std::string()};
}

// Where the driver puts the pointer before orvat.exe starts.
constexpr POINT kPointer = {700, 500};

// The null display driver's one monitor is 1024 x 768 at (0, 0), its work
// area the same. The window asks for 500 x 600 logical pixels. At 144 DPI
// that is 750 x 900, which the system holds to 782 pixels tall, but the
// window is centred by the size it was created with: (768 - 900) / 2.
const SizeByDpi kStartSize = {{500, 600}, {750, 782}};
const POINT kStartAt96 = {262, 84};
const POINT kStartAt144 = {137, -66};

constexpr char kTitle[] = "Orvat";
// A dash, CJK and a character beyond the BMP: the title travels as UTF-16.
constexpr char kNewTitle[] = "Orvat \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80";

struct Step {
  const char* name;
  std::string command;                  // the app's words for it
  std::optional<POINT> moved_to;        // none: stays where it was
  std::optional<SizeByDpi> resized_to;  // none: keeps its size
  bool visible;
  const char* title;
};

std::string Flags(UINT flags) { return std::to_string(flags); }

constexpr std::nullopt_t kStays = std::nullopt;

// One run, in order; each row tells how the window changed with its step.
const std::vector<Step> kSteps = {
    {"a minimum alone changes nothing yet", "min 400 300", kStays, kStays, false, kTitle},
    {"asked to shrink below it, the window stops at the minimum and shows",
     "pos 30 40 100 100 " + Flags(SWP_SHOWWINDOW), POINT{30, 40}, SizeByDpi{{400, 300}, {600, 450}},
     true, kTitle},
    {"a maximum alone changes nothing yet", "max 600 500", kStays, kStays, true, kTitle},
    {"asked to grow past it, the window stops at the maximum", "pos 10 20 2000 2000 0",
     POINT{10, 20}, SizeByDpi{{600, 500}, {900, 750}}, true, kTitle},
    {"a minimum of 0 lifts the minimum", "min 0 0", kStays, kStays, true, kTitle},
    {"a maximum of 0 lifts the maximum", "max 0 0", kStays, kStays, true, kTitle},
    {"without limits the size asked for holds", "pos 50 60 333 222 0", POINT{50, 60},
     SizeByDpi{{333, 222}, {333, 222}}, true, kTitle},
    {"a move alone keeps the size", "pos 70 80 0 0 " + Flags(SWP_NOSIZE), POINT{70, 80}, kStays,
     true, kTitle},
    {"retitled", "title " + HexOf(kNewTitle), kStays, kStays, true, kNewTitle},
};

TEST(FrameEndToEnd, StartsCentredUnderThePointerThenFollowsTheAppsLimitsAndCommands) {
  const unsigned dpi = ExpectedDpi();
  ASSERT_TRUE(dpi == 96 || dpi == 144) << "no expected values at " << dpi << " DPI";
  ASSERT_TRUE(SetCursorPos(kPointer.x, kPointer.y));
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(kPointer, MONITOR_DEFAULTTONEAREST), &monitor));
  ASSERT_EQ(monitor.rcWork.left, 0);
  ASSERT_EQ(monitor.rcWork.top, 0);
  ASSERT_EQ(monitor.rcWork.right, 1024);
  ASSERT_EQ(monitor.rcWork.bottom, 768) << "not the null driver's monitor";

  std::string command;
  for (const Step& step : kSteps) command += " " + step.command;
  const ProcessOutcome outcome =
      RunProcess(e2e::Testbed(L"frame_e2e"), std::wstring(command.begin(), command.end()));
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 0u) << outcome.err;
  ASSERT_EQ(e2e::ReportedOnce(outcome.out, "MAIN_WINDOW_HOLDS_VIEW"), "1") << outcome.out;
  ASSERT_EQ(e2e::ReportedOnce(outcome.out, "DPI"), std::to_string(dpi))
      << "the run's DPI was not applied";

  WindowState expected = {dpi == 144 ? kStartAt144 : kStartAt96, kStartSize.At(dpi), false, kTitle};
  EXPECT_EQ(ParseState(e2e::ReportedOnce(outcome.out, "STATE start")), expected);
  for (size_t i = 0; i < kSteps.size(); ++i) {
    const Step& step = kSteps[i];
    SCOPED_TRACE(step.name);
    if (step.moved_to) expected.position = *step.moved_to;
    if (step.resized_to) expected.size = step.resized_to->At(dpi);
    expected.visible = step.visible;
    expected.title = step.title;
    EXPECT_EQ(ParseState(e2e::ReportedOnce(outcome.out, "STATE " + std::to_string(i))), expected);
  }
}

}  // namespace

}  // namespace orvat::test
