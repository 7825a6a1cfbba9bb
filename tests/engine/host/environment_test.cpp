// What the engine takes from the system settings a test run sets: the theme
// for the view's background, and the DPI. The expectations come from the
// environment of the run (ORVAT_EXPECT_THEME=dark|light, ORVAT_EXPECT_DPI).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app_test.h"
#include "palette.h"

namespace enginetest {
namespace {

std::string Expected(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

using Environment = AppTest;

TEST_F(Environment, ViewBackgroundFollowsTheAppTheme) {
  const std::string theme = Expected("ORVAT_EXPECT_THEME");
  if (theme.empty()) GTEST_SKIP() << "ORVAT_EXPECT_THEME not set";
  // Tells a run whose theme setting did not take from a view that ignores it.
  const std::optional<DWORD> setting = orvat::standin::ReadAppsUseLightTheme();
  ASSERT_EQ(setting == std::optional<DWORD>(0), theme == "dark")
      << "the run's theme setting is not in place";
  ASSERT_NO_FATAL_FAILURE(Start({"idle"}, 64, 48));
  const COLORREF expected =
      theme == "dark" ? orvat::standin::kDarkPalette.background : orvat::standin::kLightPalette.background;
  const ClientPixels pixels = PrintClient(view_window_);
  ASSERT_EQ(pixels.width, 64);
  EXPECT_EQ(pixels.CountNot(expected), 0u) << "theme " << theme;
}

TEST(EngineDpi, IsTheMonitorsDpi) {
  const std::string dpi = Expected("ORVAT_EXPECT_DPI");
  if (dpi.empty()) GTEST_SKIP() << "ORVAT_EXPECT_DPI not set";
  const POINT origin{0, 0};
  EXPECT_EQ(FlutterDesktopGetDpiForMonitor(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY)),
            static_cast<UINT>(std::stoi(dpi)));
  // Without a monitor the screen's DPI is the answer.
  EXPECT_EQ(FlutterDesktopGetDpiForMonitor(nullptr), static_cast<UINT>(std::stoi(dpi)));
}

}  // namespace
}  // namespace enginetest
