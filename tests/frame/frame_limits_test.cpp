// The Flutter side's size limits at the window's DPI. The same program runs
// at 96, 98, 120 and 144 DPI; each run names the DPI it expects.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>

#include "expected_settings.h"
#include "frame_controller.h"
#include "frame_state.h"
#include "test_windows.h"

namespace orvat {

namespace {

// A minimum of 400 x 300 and a maximum of 480 x 480, in physical pixels.
struct ScaledLimits {
  unsigned dpi;
  POINT minimum;
  LONG maximum;
};
constexpr ScaledLimits kScaledLimits[] = {
    {96, {400, 300}, 480},
    {98, {408, 306}, 489},  // 480 x (98 / 96) truncated; 480 x 98 / 96 would be 490
    {120, {500, 375}, 600},
    {144, {600, 450}, 720},
};

const ScaledLimits* LimitsAt(unsigned dpi) {
  for (const ScaledLimits& row : kScaledLimits) {
    if (row.dpi == dpi) {
      return &row;
    }
  }
  return nullptr;
}

constexpr LONG kUntouched = -77;

MINMAXINFO Untouched() {
  MINMAXINFO info;
  info.ptReserved = info.ptMaxSize = info.ptMaxPosition = {kUntouched, kUntouched};
  info.ptMinTrackSize = info.ptMaxTrackSize = {kUntouched, kUntouched};
  return info;
}

class FrameLimitsTest : public FrameWindowTest {
 protected:
  void SetUp() override {
    FrameWindowTest::SetUp();
    main_window_ = CreateMainWindow();
    ASSERT_NE(main_window_, nullptr);
    ASSERT_EQ(GetDpiForWindow(main_window_), ExpectedDpi()) << "the run's DPI was not applied";
    limits_ = LimitsAt(ExpectedDpi());
    ASSERT_NE(limits_, nullptr) << "no expected values for " << ExpectedDpi() << " DPI";
  }

  // Asks the main window for its limits and checks the host never heard of it.
  MINMAXINFO Ask() {
    MINMAXINFO info = Untouched();
    Recorder().Flush();
    EXPECT_EQ(SendMessageW(main_window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_TRUE(SequenceIs({}, {{Seen::kMainProc, WM_GETMINMAXINFO}}));
    return info;
  }

  HWND main_window_ = nullptr;
  const ScaledLimits* limits_ = nullptr;
};

void ExpectPoint(const POINT& actual, LONG x, LONG y, const char* what) {
  EXPECT_EQ(actual.x, x) << what;
  EXPECT_EQ(actual.y, y) << what;
}

TEST_F(FrameLimitsTest, ScalesLimitsToTheWindowsDpiAndAnswersItself) {
  frame_set_min_size(400, 300);
  frame_set_max_size(480, 480);
  const MINMAXINFO info = Ask();
  ExpectPoint(info.ptMinTrackSize, limits_->minimum.x, limits_->minimum.y, "minimum");
  ExpectPoint(info.ptMaxTrackSize, limits_->maximum, limits_->maximum, "maximum");
  ExpectPoint(info.ptMaxSize, kUntouched, kUntouched, "the rest is the system's");
  ExpectPoint(info.ptMaxPosition, kUntouched, kUntouched, "the rest is the system's");
}

TEST_F(FrameLimitsTest, PairWithAZeroIsNotAppliedButStillAnswered) {
  struct Case {
    const char* what;
    int32_t minWidth, minHeight, maxWidth, maxHeight;
    bool minimum_applied, maximum_applied;
  };
  const Case cases[] = {
      {"width only / height only", 800, 0, 0, 600, false, false},
      {"none set", 0, 0, 0, 0, false, false},
      {"only a minimum", 400, 300, 0, 480, true, false},
      {"only a maximum", 0, 300, 480, 480, false, true},
  };
  for (const Case& c : cases) {
    frame_set_min_size(c.minWidth, c.minHeight);
    frame_set_max_size(c.maxWidth, c.maxHeight);
    const MINMAXINFO info = Ask();
    if (c.minimum_applied) {
      ExpectPoint(info.ptMinTrackSize, limits_->minimum.x, limits_->minimum.y, c.what);
    } else {
      ExpectPoint(info.ptMinTrackSize, kUntouched, kUntouched, c.what);
    }
    if (c.maximum_applied) {
      ExpectPoint(info.ptMaxTrackSize, limits_->maximum, limits_->maximum, c.what);
    } else {
      ExpectPoint(info.ptMaxTrackSize, kUntouched, kUntouched, c.what);
    }
  }
}

TEST_F(FrameLimitsTest, NegativeLimitsCountAsSet) {
  frame_set_min_size(-96, -192);
  const MINMAXINFO info = Ask();
  const LONG scale96 = static_cast<LONG>(ExpectedDpi());
  ExpectPoint(info.ptMinTrackSize, -scale96, -2 * scale96, "negative minimum");
}

TEST_F(FrameLimitsTest, WithoutTheDpiFunctionLimitsAreUnscaled) {
  frameState.getDpiForWindow = DefaultDpiForWindow;
  frame_set_min_size(400, 300);
  frame_set_max_size(480, 480);
  const MINMAXINFO info = Ask();
  ExpectPoint(info.ptMinTrackSize, 400, 300, "minimum at 96");
  ExpectPoint(info.ptMaxTrackSize, 480, 480, "maximum at 96");
}

TEST_F(FrameLimitsTest, MinimumHoldsWhenTheWindowIsCreated) {
  frame_set_min_size(400, 300);
  const HWND small = CreateMainWindow(10, 10, 100, 100);
  RECT frame;
  GetWindowRect(small, &frame);
  EXPECT_EQ(frame.right - frame.left, limits_->minimum.x);
  EXPECT_EQ(frame.bottom - frame.top, limits_->minimum.y);
}

}  // namespace

}  // namespace orvat
