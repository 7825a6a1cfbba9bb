// The harness itself: a Windows program runs, sees the prefix's defaults and
// can make a window on the headless driver.
#include <windows.h>

#include <gtest/gtest.h>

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
