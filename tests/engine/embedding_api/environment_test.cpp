// What the engine takes from the system settings a test run sets: the theme
// for the view's background, and the DPI. The expectations come from the
// run's options (--expect-theme, --expect-dpi).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app_test.h"
#include "expected_settings.h"
#include "palette.h"

namespace orvat::test {
namespace {

using Environment = AppTest;

TEST_F(Environment, ViewBackgroundFollowsTheAppTheme) {
  // No value at all reads as the light theme.
  const std::string theme = ExpectedTheme() == "dark" ? "dark" : "light";
  // Tells a run whose theme setting did not take from a view that ignores it.
  const std::optional<DWORD> setting = orvat::standin::engine::ReadAppsUseLightTheme();
  ASSERT_EQ(setting == std::optional<DWORD>(0), theme == "dark")
      << "the run's theme setting is not in place";
  ASSERT_NO_FATAL_FAILURE(Start({"idle"}, 64, 48));
  const COLORREF expected = theme == "dark" ? orvat::standin::engine::kDarkPalette.background
                                            : orvat::standin::engine::kLightPalette.background;
  const ClientPixels pixels = PrintClient(view_window_);
  ASSERT_EQ(pixels.width, 64);
  EXPECT_EQ(pixels.CountNot(expected), 0u) << "theme " << theme;
}

TEST(EngineDpi, IsTheMonitorsDpi) {
  const UINT dpi = ExpectedDpi();
  const POINT origin{0, 0};
  EXPECT_EQ(FlutterDesktopGetDpiForMonitor(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY)),
            dpi);
  // Without a monitor the screen's DPI is the answer.
  EXPECT_EQ(FlutterDesktopGetDpiForMonitor(nullptr), dpi);
}

}  // namespace
}  // namespace orvat::test
