// The top-level window base against the real window manager: creation,
// class registration, content, the quit message and the theme value.
//
// Arguments: --expect-dpi=N (the DPI the harness set for this run) and
// --expect-theme=light|dark|unset (the theme value it set).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/window_names.h"
#include "dwm_attribute_recorder.h"
#include "expected_settings.h"
#include "host/system_theme.h"
#include "host/win32_window.h"

namespace orvat::test {

namespace {

// Opens real windows through a small subclass whose creation hook counts its calls and returns a
// result the test can set, then asks the system what became of them. The tests share one thread's
// message queue, one registered window class and one count of living objects, so windows are kept
// in local scopes and the quit test empties the queue before it starts. The DPI and theme tests
// pick their expected row by the value the harness announced and fail if there is none.
class TestWindow : public Win32Window {
 public:
  bool created_result = true;
  int created_calls = 0;

 protected:
  bool OnWindowCreated() override {
    ++created_calls;
    return created_result;
  }
};

// Counts quit messages waiting in this thread's queue, and takes them out.
int TakeQuitMessages(int* exit_code) {
  int count = 0;
  MSG message;
  // Unlike GetMessage, PeekMessage returns true for WM_QUIT too, so the loop runs on until the
  // queue is empty. Other messages are dropped undispatched. A pending WM_PAINT would not be
  // removed and the loop would not end, so call this with no window waiting to paint.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      ++count;
      *exit_code = static_cast<int>(message.wParam);
    }
  }
  return count;
}

bool ClassIsRegistered() {
  WNDCLASSW info;
  return GetClassInfoW(GetModuleHandleW(nullptr), kMainWindowClassName, &info) != FALSE;
}

// What the creation call asked for, seen by a creation hook of the test.
struct CreationCall {
  int x = 0, y = 0, cx = 0, cy = 0;
  DWORD style = 0;
  // Tells a recorded creation from the zeros of a fresh record.
  bool seen = false;
};
// A hook procedure receives no user data, so its record and handle are globals.
CreationCall g_creation;
HHOOK g_hook = nullptr;

LRESULT CALLBACK RecordCreation(int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (code == HCBT_CREATEWND) {
    const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
    // The class may be given as an atom instead of a string; comparing that as text would read an
    // invalid address.
    if (!IS_INTRESOURCE(create->lpszClass) &&
        std::wcscmp(create->lpszClass, kMainWindowClassName) == 0) {
      // The values are copied because the creation structure belongs to the call in progress.
      g_creation = {create->x, create->y, create->cx, create->cy, static_cast<DWORD>(create->style),
                    true};
    }
  }
  // A nonzero result would stop the window from being created, so the next hook's answer is passed
  // on.
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

// The logical origin (10, 10) and size 500 x 600 times dpi / 96, fractions dropped: at 120 DPI, 10
// * 1.25 = 12.5 becomes 12, and 500 * 1.25 is 625.
struct ScaledCreation {
  unsigned dpi;
  int x, y, cx, cy;
};
constexpr ScaledCreation kScaledCreations[] = {
    {96, 10, 10, 500, 600},
    {120, 12, 12, 625, 750},
    {144, 15, 15, 750, 900},
    {192, 20, 20, 1000, 1200},
};

// Compares the rectangle asked for, not the one obtained, because the system may limit a tall
// window to the screen.
TEST(Win32Window, CreatesTheHiddenScaledWindowAtTheMonitorsDpi) {
  const ScaledCreation* expected = nullptr;
  for (const ScaledCreation& row : kScaledCreations) {
    if (row.dpi == ExpectedDpi()) expected = &row;
  }
  ASSERT_NE(expected, nullptr) << "no row for " << ExpectedDpi() << " DPI";

  g_creation = {};
  g_hook = SetWindowsHookExW(WH_CBT, RecordCreation, nullptr, GetCurrentThreadId());
  TestWindow window;
  const bool opened = window.Open(L"Orvat", {10, 10}, {500, 600});
  // The hook goes before the assertion, since a failed ASSERT returns at once and would leave it
  // installed.
  UnhookWindowsHookEx(g_hook);
  ASSERT_TRUE(opened);

  ASSERT_TRUE(g_creation.seen);
  EXPECT_EQ(g_creation.x, expected->x);
  EXPECT_EQ(g_creation.y, expected->y);
  EXPECT_EQ(g_creation.cx, expected->cx);
  EXPECT_EQ(g_creation.cy, expected->cy);
  // Exact equality also rules out WS_VISIBLE, so the window starts hidden.
  EXPECT_EQ(g_creation.style, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));

  HWND hwnd = window.window_handle();
  wchar_t class_name[64] = {};
  GetClassNameW(hwnd, class_name, 64);
  // Spelled out rather than taken from kMainWindowClassName, so a change to the constant fails
  // here.
  EXPECT_STREQ(class_name, L"FLUTTER_RUNNER_WIN32_WINDOW");
  wchar_t title[64] = {};
  GetWindowTextW(hwnd, title, 64);
  EXPECT_STREQ(title, L"Orvat");
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_EQ(window.created_calls, 1);
  EXPECT_EQ(reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)), &window);

  // The class carries the program's cursor and icon resource.
  WNDCLASSW info;
  ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), kMainWindowClassName, &info));
  EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(info.lpfnWndProc, &Win32Window::StaticWindowProc);
  // System cursors are shared, so loading the arrow again gives the same handle.
  EXPECT_EQ(info.hCursor, LoadCursorW(nullptr, IDC_ARROW));
}

TEST(Win32Window, RefusedCreationHookFailsOpenButKeepsTheWindowUntilDestruction) {
  HWND hwnd = nullptr;
  {
    TestWindow window;
    window.created_result = false;
    EXPECT_FALSE(window.Open(L"Orvat", {10, 10}, {500, 600}));
    // Saved because the object is gone when the handle is checked last.
    hwnd = window.window_handle();
    EXPECT_TRUE(IsWindow(hwnd));
  }
  EXPECT_FALSE(IsWindow(hwnd));
}

// The class lives as long as any object does, open or not: `second` never opens a window, yet it
// keeps the class registered after `first` is torn down.
TEST(Win32Window, ClassIsUnregisteredWithTheLastObjectAndRegisteredAgainOnOpen) {
  {
    TestWindow first;
    TestWindow second;
    ASSERT_TRUE(first.Open(L"one", {10, 10}, {200, 200}));
    first.Teardown();  // another object still lives: the class stays
    EXPECT_TRUE(ClassIsRegistered());
  }
  EXPECT_FALSE(ClassIsRegistered());
  EXPECT_EQ(Win32Window::live_window_count(), 0);

  TestWindow again;
  ASSERT_TRUE(again.Open(L"again", {10, 10}, {200, 200}));
  EXPECT_TRUE(ClassIsRegistered());
}

TEST(Win32Window, OpeningTwiceReplacesTheFirstWindow) {
  TestWindow window;
  ASSERT_TRUE(window.Open(L"first", {10, 10}, {200, 200}));
  HWND first = window.window_handle();
  ASSERT_TRUE(window.Open(L"second", {10, 10}, {200, 200}));
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindow(window.window_handle()));
}

TEST(Win32Window, ClosingPostsOneQuitMessageOnlyWhenAsked) {
  int exit_code = -1;
  // Clears whatever earlier tests left in the queue, which would spoil the counts below.
  TakeQuitMessages(&exit_code);
  {
    TestWindow window;
    ASSERT_TRUE(window.Open(L"quiet", {10, 10}, {200, 200}));
    DestroyWindow(window.window_handle());
    EXPECT_EQ(window.window_handle(), nullptr);
    EXPECT_EQ(TakeQuitMessages(&exit_code), 0);
  }
  {
    TestWindow window;
    ASSERT_TRUE(window.Open(L"quits", {10, 10}, {200, 200}));
    window.SetQuitWhenClosed(true);
    // SendMessage returns after the close has been handled, so the handle is already cleared on
    // the next line. The quit message stays in the thread's queue and outlives the window.
    SendMessageW(window.window_handle(), WM_CLOSE, 0, 0);  // the system's close
    EXPECT_EQ(window.window_handle(), nullptr);
  }
  // Reset so that the 0 expected below can come only from the message.
  exit_code = -1;
  EXPECT_EQ(TakeQuitMessages(&exit_code), 1);
  EXPECT_EQ(exit_code, 0);
}

TEST(Win32Window, SizeAndActivateOnlyAnswerZeroBeforeContent) {
  TestWindow window;
  ASSERT_TRUE(window.Open(L"bare", {10, 10}, {300, 200}));
  HWND hwnd = window.window_handle();
  EXPECT_EQ(SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 10)), 0);
  EXPECT_EQ(SendMessageW(hwnd, WM_ACTIVATE, WA_ACTIVE, 0), 0);
  EXPECT_EQ(window.content_window(), nullptr);
}

TEST(Win32Window, ContentFillsTheClientAreaFollowsItsSizeAndTakesTheFocus) {
  TestWindow window;
  ASSERT_TRUE(window.Open(L"host", {10, 10}, {400, 300}));
  HWND hwnd = window.window_handle();
  HWND content = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(content, nullptr);
  // Detached first, so that the parent check below proves AttachContent did the reparenting.
  SetParent(content, nullptr);  // the engine makes its view elsewhere first

  window.AttachContent(content);
  EXPECT_EQ(GetAncestor(content, GA_PARENT), hwnd);
  EXPECT_EQ(GetFocus(), content);

  auto expect_fills_client = [&] {
    RECT client, child;
    GetClientRect(hwnd, &client);
    GetWindowRect(content, &child);
    // Turns screen coordinates into the host's client coordinates, treating the RECT as two
    // points, so both rectangles start from the same origin.
    MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&child), 2);
    EXPECT_EQ(child.left, client.left);
    EXPECT_EQ(child.top, client.top);
    EXPECT_EQ(child.right, client.right);
    EXPECT_EQ(child.bottom, client.bottom);
  };
  expect_fills_client();

  // The size change is delivered before this call returns, so the content can be checked without
  // running a message loop.
  SetWindowPos(hwnd, nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  expect_fills_client();

  // The focus returns to the content on activation and on deactivation alike.
  for (WPARAM state : {static_cast<WPARAM>(WA_ACTIVE), static_cast<WPARAM>(WA_INACTIVE)}) {
    // Without clearing the focus first, the check would pass even if the message did nothing.
    SetFocus(nullptr);
    EXPECT_EQ(SendMessageW(hwnd, WM_ACTIVATE, state, 0), 0);
    EXPECT_EQ(GetFocus(), content) << "state " << state;
  }
}

TEST(Win32Window, DpiChangeAppliesTheSuggestedRectangle) {
  TestWindow window;
  ASSERT_TRUE(window.Open(L"dpi", {10, 10}, {300, 200}));
  HWND hwnd = window.window_handle();
  // 300 x 200 grown by 144 / 96 = 1.5 gives 450 x 300; a RECT holds edges, hence origin plus size.
  RECT suggested = {40, 50, 40 + 450, 50 + 300};
  EXPECT_EQ(
      SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)),
      0);
  RECT now;
  GetWindowRect(hwnd, &now);
  EXPECT_EQ(now.left, 40);
  EXPECT_EQ(now.top, 50);
  EXPECT_EQ(now.right - now.left, 450);
  EXPECT_EQ(now.bottom - now.top, 300);
}

// Each theme the harness can give a run: the value it leaves in the registry,
// and the dark-mode values the window is then given (none: left alone).
struct ThemeRow {
  const char* theme;
  std::optional<uint32_t> apps_use_light_theme;
  // An empty list means no call is expected, which differs from one call with FALSE.
  std::vector<BOOL> dark_mode;
};
const ThemeRow kThemeRows[] = {
    {"light", 1u, {FALSE}},
    {"dark", 0u, {TRUE}},
    {"unset", std::nullopt, {}},
};

TEST(ApplySystemTheme, FollowsTheUsersAppThemeValue) {
  const std::string theme = ExpectedTheme();
  const ThemeRow* row = nullptr;
  for (const ThemeRow& candidate : kThemeRows) {
    if (theme == candidate.theme) row = &candidate;
  }
  ASSERT_NE(row, nullptr) << "no expected values for the theme " << theme;
  EXPECT_EQ(ReadAppsUseLightTheme(), row->apps_use_light_theme);

  TestWindow window;
  ASSERT_TRUE(window.Open(L"theme", {10, 10}, {200, 200}));
  // Drops earlier records, so the counts below belong to this one call.
  RecordedAttributeCalls().clear();
  ApplySystemTheme(window.window_handle(), RecordAttribute);
  // The total over all windows must equal this window's expected calls; a surplus would mean
  // another window was given the attribute.
  EXPECT_EQ(RecordedAttributeCalls().size(), row->dark_mode.size()) << "no other window touched";
  EXPECT_EQ(TakeDarkModeCalls(window.window_handle()), row->dark_mode);
  // The real call, as the window makes it on a colour change, is harmless.
  EXPECT_EQ(SendMessageW(window.window_handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0), 0);
}

}  // namespace

}  // namespace orvat::test
