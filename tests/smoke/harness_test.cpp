// The harness itself: a Windows program runs, sees the prefix's defaults and
// can make a window on the headless driver.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "wine_platform.h"

namespace orvat::test {

TEST(Harness, RunsWindowsCodeWithPrefixDefaults) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  ReleaseDC(nullptr, screen);

  HWND window = CreateWindowExW(0, L"STATIC", L"probe", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  DestroyWindow(window);
}

// Every test program carries orvat.exe's DPI awareness, from a manifest of
// its own (tests/support/per_monitor_v2.manifest), so that the product's code
// sees the DPI and the screen as it does in orvat.exe.
TEST(Harness, RunsTestProgramsWithTheProductsDpiAwareness) {
  const DPI_AWARENESS_CONTEXT context = GetThreadDpiAwarenessContext();
  if (AwarenessFollowsTheManifest()) {
    EXPECT_TRUE(AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        << "awareness " << GetAwarenessFromDpiAwarenessContext(context);
  } else {
    // Wine 8: per-monitor v1 for every process, whatever the manifest says.
    EXPECT_TRUE(AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE))
        << "awareness " << GetAwarenessFromDpiAwarenessContext(context);
  }
}

// Each test preset names the Wine it is for (ORVAT_EXPECTED_WINE), and the
// tests choose what they expect from the Wine they find: this process, a
// Windows program like every test, must really run under that one.
TEST(Harness, RunsUnderTheWineThatTheRunIsFor) {
  char expected[16] = {};
  const DWORD length = GetEnvironmentVariableA("ORVAT_EXPECTED_WINE", expected, sizeof(expected));
  ASSERT_GT(length, 0u) << "no Wine named: run the tests through a test preset";
  ASSERT_LT(length, sizeof(expected));
  EXPECT_EQ(std::to_string(WineMajorVersion()), expected) << "running under Wine " << WineVersion();
}

// Not a test of its own: the harness runs it on purpose to see a program that
// ends before its tests did, as one ended from outside does, fail although
// it ends with 0 (harness_program_ended_early_fails).
TEST(Harness, DISABLED_EndsTheProcessWithZeroMidway) { TerminateProcess(GetCurrentProcess(), 0); }

}  // namespace orvat::test
