// The Flutter side's size limits at the window's DPI, set directly and
// through the exported table. The same program runs
// at 96, 98, 120 and 144 DPI; each run names the DPI it expects.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <thread>

#include "expected_settings.h"
#include "frame/frame_api.h"
#include "frame_controller.h"
#include "frame_state.h"
#include "test_windows.h"

namespace orvat::test {

namespace {

// A minimum of 400 x 300 and a maximum of 480 x 480, in physical pixels.
struct ScaledLimits {
  unsigned dpi;
  POINT minimum;
  // One number serves for width and height, since the maximum is square.
  LONG maximum;
};
// Fractions are dropped, not rounded. At 98 DPI, 400 x 98 / 96 is 408.33 and becomes 408, and 300
// gives 306.25 and becomes 306.
constexpr ScaledLimits kScaledLimits[] = {
    {96, {400, 300}, 480},
    {98, {408, 306}, 489},  // 480 x (98 / 96) truncated; 480 x 98 / 96 would be 490
    {120, {500, 375}, 600},
    {144, {600, 450}, 720},
};

// Returns null for a DPI without a row; SetUp turns that into a failure before a test can use the
// pointer.
const ScaledLimits* LimitsAt(unsigned dpi) {
  for (const ScaledLimits& row : kScaledLimits) {
    if (row.dpi == dpi) {
      return &row;
    }
  }
  return nullptr;
}

// Differs from every limit expected in these tests, so a field that still holds it was not
// written.
constexpr LONG kUntouched = -77;

MINMAXINFO Untouched() {
  MINMAXINFO info;
  info.ptReserved = info.ptMaxSize = info.ptMaxPosition = {kUntouched, kUntouched};
  info.ptMinTrackSize = info.ptMaxTrackSize = {kUntouched, kUntouched};
  return info;
}

class FrameLimitsTest : public FrameWindowTest {
 protected:
  // The window is created after the base set-up and before any limit is set. A failed ASSERT here
  // keeps the test body from running.
  void SetUp() override {
    FrameWindowTest::SetUp();
    main_window_ = CreateMainWindow();
    ASSERT_NE(main_window_, nullptr);
    // Without this check, a run at the wrong DPI would look like an error in the scaling.
    ASSERT_EQ(GetDpiForWindow(main_window_), ExpectedDpi()) << "the run's DPI was not applied";
    limits_ = LimitsAt(ExpectedDpi());
    ASSERT_NE(limits_, nullptr) << "no expected values for " << ExpectedDpi() << " DPI";
  }

  // Asks the main window for its limits and checks the host never heard of it.
  MINMAXINFO Ask() {
    MINMAXINFO info = Untouched();
    // Done before the send so that earlier messages do not count in the check below.
    Recorder().Flush();
    // SendMessageW returns after the procedure has answered, so info is filled by then and may
    // live on the stack. A result of 0 says the message was handled.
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

// A zero drops the pair as a whole: with 800 x 0, the width stays untouched too.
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
  // Each row sets both pairs again, so zeros must also clear what the row before had stored.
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
  // Negative values scale like positive ones. A limit of 96 scales to the DPI itself, so at 120
  // DPI the expected minimum is -120 x -240.
  const LONG scale96 = static_cast<LONG>(ExpectedDpi());
  ExpectPoint(info.ptMinTrackSize, -scale96, -2 * scale96, "negative minimum");
}

TEST_F(FrameLimitsTest, WithoutTheDpiFunctionLimitsAreUnscaled) {
  // Replaces the DPI lookup with the fallback, after which the limits come back as given. At 96
  // DPI both results coincide; the runs at other DPIs tell them apart.
  frameState.getDpiForWindow = DefaultDpiForWindow;
  frame_set_min_size(400, 300);
  frame_set_max_size(480, 480);
  const MINMAXINFO info = Ask();
  ExpectPoint(info.ptMinTrackSize, 400, 300, "minimum at 96");
  ExpectPoint(info.ptMaxTrackSize, 480, 480, "maximum at 96");
}

// The Flutter side stores the limits through the exported table, from a
// thread of its own; the window answers with them at its next ask. The show
// permission and the inset are only kept: the window hears nothing of them.
TEST_F(FrameLimitsTest, TableSettersFromAnotherThreadShowInTheNextAnswer) {
  // The lookup is made in the running program itself, so the test executable has to export the
  // entry point under this name.
  const auto entry = reinterpret_cast<FrameApiEntryFn>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(nullptr), FRAME_API_EXPORT_NAME)));
  ASSERT_NE(entry, nullptr);
  const FrameControlTable& table = *entry()->control;
  // Joining before the return means the setter has finished and its writes are visible to this
  // thread, so the next ask must show the new limits.
  const auto on_another_thread = [](auto work) { std::thread(work).join(); };

  const LONG dpi = static_cast<LONG>(ExpectedDpi());
  const POINT untouched = {kUntouched, kUntouched};
  const POINT ordinary_maximum = {limits_->maximum, limits_->maximum};
  // The expected points are part of the row because they depend on the run's DPI. "cleared"
  // follows a row with limits in force, so it shows that zeros remove them.
  const struct {
    const char* what;
    int32_t min_width, min_height, max_width, max_height;
    POINT minimum, maximum;
  } cases[] = {
      {"one component zero", 800, 0, 0, 600, untouched, untouched},
      {"negative", -96, -192, -96, -192, {-dpi, -2 * dpi}, {-dpi, -2 * dpi}},
      {"ordinary", 400, 300, 480, 480, limits_->minimum, ordinary_maximum},
      {"cleared", 0, 0, 0, 0, untouched, untouched},
  };
  for (const auto& c : cases) {
    on_another_thread([&] {
      table.frame_set_min_size(c.min_width, c.min_height);
      table.frame_set_max_size(c.max_width, c.max_height);
    });
    const MINMAXINFO info = Ask();
    ExpectPoint(info.ptMinTrackSize, c.minimum.x, c.minimum.y, c.what);
    ExpectPoint(info.ptMaxTrackSize, c.maximum.x, c.maximum.y, c.what);
  }

  // The last row cleared the limits. They are set again so that the final ask can show that the
  // other setters left them alone.
  on_another_thread([&] {
    table.frame_set_min_size(400, 300);
    table.frame_set_max_size(480, 480);
  });
  Recorder().Flush();
  // 0xFF stands for a true value other than 1, and as the last one it leaves showing permitted
  // while the window must stay hidden.
  for (FrameBool permitted : {FrameBool{1}, FrameBool{0}, FrameBool{0xFF}}) {
    on_another_thread([&] { table.frame_set_show_permitted(permitted); });
  }
  for (int32_t inset : {-7, 0, 12}) {
    on_another_thread([&] { table.frame_set_maximized_inset(inset); });
  }
  EXPECT_TRUE(SequenceIsExactly({Seen::kMainProc}, {}, {}));
  EXPECT_FALSE(IsWindowVisible(main_window_)) << "showing is the Flutter side's own call";
  const MINMAXINFO info = Ask();
  ExpectPoint(info.ptMinTrackSize, limits_->minimum.x, limits_->minimum.y, "after the others");
  ExpectPoint(info.ptMaxTrackSize, limits_->maximum, limits_->maximum, "after the others");
}

// The limit is set before creation, because the system asks for the limits while it creates a
// window. The requested 100 x 100 grows to the scaled minimum, 500 x 375 at 120 DPI.
TEST_F(FrameLimitsTest, MinimumHoldsWhenTheWindowIsCreated) {
  frame_set_min_size(400, 300);
  const HWND small = CreateMainWindow(10, 10, 100, 100);
  RECT frame;
  GetWindowRect(small, &frame);
  EXPECT_EQ(frame.right - frame.left, limits_->minimum.x);
  EXPECT_EQ(frame.bottom - frame.top, limits_->minimum.y);
}

}  // namespace

}  // namespace orvat::test
