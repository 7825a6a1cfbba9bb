// The procedure in front of the main window: marking at WM_NCCREATE, centring
// at WM_CREATE, background erasing, the minimise of a system command and the
// view's size across DPI changes inside and outside the move/size loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "frame_controller.h"
#include "frame_state.h"
#include "test_windows.h"

namespace orvat::test {

namespace {

using FrameMainWindowTest = FrameWindowTest;

// The snapshot holds what could be read while WM_NCCREATE was being handled, so its checks prove
// the order: property, style and captured window were in place by then. The last two checks read
// the same facts again after creation has returned.
TEST_F(FrameMainWindowTest, MarksTheWindowBeforeItsOwnProcedureSeesWmNcCreate) {
  const HWND main_window = CreateMainWindow();
  ASSERT_NE(main_window, nullptr);
  const NcCreateSnapshot& seen = LastNcCreate();
  ASSERT_TRUE(seen.seen);
  // The property's value is the integer 1 cast to a handle, not a real handle. GetPropW gives null
  // for a property that is not there, so 1 is enough to tell the two apart.
  EXPECT_EQ(seen.frame_property, reinterpret_cast<HANDLE>(1));
  EXPECT_TRUE(seen.style & WS_CLIPCHILDREN);
  EXPECT_TRUE(seen.style & WS_CAPTION) << "the rest of the style is kept";
  EXPECT_EQ(seen.captured_main_window, main_window);
  EXPECT_EQ(GetPropW(main_window, L"BitsDojoWindow"), reinterpret_cast<HANDLE>(1));
  EXPECT_EQ(frame_get_main_window(), main_window);
}

TEST_F(FrameMainWindowTest, StartsCentredOnTheMonitorUnderThePointerKeepingItsSize) {
  // The headless display has one monitor, 1024 x 768 at (0, 0), whose work
  // area is the whole of it; monitors elsewhere are in the centring table.
  struct Case {
    POINT pointer;
    RECT created;  // left, top, width, height
    POINT expected;
  };
  // Each expected corner is half the space left over: (1024 - 500) / 2 = 262 and (768 - 600) / 2 =
  // 84, wherever the window was created. In the last case the excess is negative and the half is
  // cut toward zero: -7 / 2 = -3 and -3 / 2 = -1. Rounding down, as a right shift does, would give
  // -4 and -2.
  const Case cases[] = {
      {{512, 384}, {10, 10, 500, 600}, {262, 84}},
      {{0, 0}, {10, 10, 500, 600}, {262, 84}},
      {{1023, 767}, {300, 200, 1000, 700}, {12, 34}},
      {{100, 700}, {10, 10, 1031, 771}, {-3, -1}},  // larger than the work area, odd excess
  };
  for (const Case& c : cases) {
    // The pointer has to be in place before the window is created, because the centring happens
    // during WM_CREATE.
    SetCursorPos(c.pointer.x, c.pointer.y);
    const HWND main_window =
        CreateMainWindow(c.created.left, c.created.top, c.created.right, c.created.bottom);
    ASSERT_NE(main_window, nullptr);
    RECT frame;
    GetWindowRect(main_window, &frame);
    EXPECT_EQ(frame.left, c.expected.x) << "pointer at " << c.pointer.x << "," << c.pointer.y;
    EXPECT_EQ(frame.top, c.expected.y) << "pointer at " << c.pointer.x << "," << c.pointer.y;
    EXPECT_EQ(frame.right - frame.left, c.created.right);
    EXPECT_EQ(frame.bottom - frame.top, c.created.bottom);
    EXPECT_FALSE(IsWindowVisible(main_window)) << "moving must not show it";
    DestroyWindow(main_window);
  }
}

TEST_F(FrameMainWindowTest, AnswersEraseBackgroundItself) {
  const HWND main_window = CreateMainWindow();
  // Drops what creation recorded, so that only the erase request sent below is judged.
  Recorder().Flush();
  const HDC context = GetDC(main_window);
  EXPECT_EQ(SendMessageW(main_window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(context), 0), 1);
  ReleaseDC(main_window, context);
  // An empty sequence with WM_ERASEBKGND watched means that the message never got as far as the
  // host's procedure.
  EXPECT_TRUE(SequenceIs({}, {{Seen::kMainProc, WM_ERASEBKGND}}));
}

TEST_F(FrameMainWindowTest, KeepsTheSizeOfASystemCommandMinimiseFromTheHost) {
  enum class Action { kSysCommand, kShowWindow };
  struct Case {
    const char* what;
    Action action;
    WPARAM argument;  // the system command, or the show command
    ExpectedSequence expected;
  };
  // The system ignores the low four bits of a system command, so 0xF021 & 0xFFF0 = 0xF020 still
  // minimises. It differs from SC_MINIMIZE as a whole value, though, and there the host does get
  // its WM_SIZE, as it does for a direct minimise.
  const std::vector<Case> cases = {
      {"minimise by system command: no WM_SIZE",
       Action::kSysCommand,
       SC_MINIMIZE,
       {{Seen::kMainProc, WM_SYSCOMMAND, kWParam, SC_MINIMIZE}}},
      {"0xF021 minimises too, but is not SC_MINIMIZE",
       Action::kSysCommand,
       0xF021,
       {{Seen::kMainProc, WM_SYSCOMMAND, kWParam, 0xF021},
        {Seen::kMainProc, WM_SIZE, kWParam, SIZE_MINIMIZED}}},
      {"a direct minimise",
       Action::kShowWindow,
       SW_MINIMIZE,
       {{Seen::kMainProc, WM_SIZE, kWParam, SIZE_MINIMIZED}}},
  };
  const HWND main_window = CreateMainWindow();
  for (const Case& c : cases) {
    // All cases share one window, so each first brings it to the normal state. The flush comes
    // after, or the WM_SIZE of this show could count against the case.
    ShowWindow(main_window, SW_SHOWNORMAL);
    Recorder().Flush();
    if (c.action == Action::kSysCommand) {
      SendMessageW(main_window, WM_SYSCOMMAND, c.argument, 0);
    } else {
      ShowWindow(main_window, static_cast<int>(c.argument));
    }
    EXPECT_TRUE(IsIconic(main_window)) << c.what;
    // WM_SIZE is watched even where the expected sequence has none; otherwise one that slipped
    // through in the first case would go unnoticed.
    EXPECT_TRUE(SequenceIs(c.expected, {{Seen::kMainProc, WM_SIZE}})) << c.what;
    EXPECT_EQ(frameState.minimizing, 0) << c.what;

    // Restoring reaches the host with the size it had.
    SendMessageW(main_window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(main_window)) << c.what;
    RECT client;
    // A client rectangle starts at (0, 0), so right and bottom are the width and height that
    // WM_SIZE carries.
    GetClientRect(main_window, &client);
    const ExpectedSequence kRestored = {
        {Seen::kMainProc, WM_SIZE, kParams, SIZE_RESTORED, SizeParam(client.right, client.bottom)}};
    EXPECT_TRUE(SequenceIs(kRestored, {{Seen::kMainProc, WM_SIZE}})) << c.what << ", restored";
  }
}

// Steps of a DPI scenario, sent as the system would.
enum class Step { kEnter, kExit, kDpiChanged, kResizeClientTo };
struct ScenarioStep {
  Step step;
  int width = 0, height = 0;  // kResizeClientTo
};

// Each step is carried out before the call returns, so the view sizes it causes are recorded ahead
// of those of the next step.
void RunStep(HWND main_window, const ScenarioStep& step) {
  switch (step.step) {
    case Step::kEnter:
      SendMessageW(main_window, WM_ENTERSIZEMOVE, 0, 0);
      break;
    case Step::kExit:
      SendMessageW(main_window, WM_EXITSIZEMOVE, 0, 0);
      break;
    case Step::kDpiChanged: {
      // Suggests the rectangle it has, so that only the controller resizes.
      RECT suggested;
      GetWindowRect(main_window, &suggested);
      // The message carries a pointer to a local rectangle, which works because SendMessageW
      // returns only after it is handled. Posted, it would point to a dead stack frame.
      SendMessageW(main_window, WM_DPICHANGED, MAKEWPARAM(120, 120),
                   reinterpret_cast<LPARAM>(&suggested));
      break;
    }
    case Step::kResizeClientTo:
      SetClientSize(main_window, step.width, step.height);
      break;
  }
}

TEST_F(FrameMainWindowTest, ResizesTheViewOnDpiChangesAndAgainAtTheEndOfTheLoop) {
  struct Case {
    const char* what;
    std::vector<ScenarioStep> steps;
    ExpectedSequence view_sizes;
  };
  const Step enter = Step::kEnter, exit = Step::kExit, dpi = Step::kDpiChanged;
  const Step resize = Step::kResizeClientTo;
  // Each resize of the view shows as two sizes, one pixel too large each way and then the right
  // one. In the third case the DPI change gives 401 x 301 and 400 x 300, the resize to 300 x 200
  // gives nothing by itself, and the exit gives 301 x 201 and 300 x 200. The fifth case shows that
  // the exit resizes even when the size has not changed.
  const std::vector<Case> cases = {
      {"idle: at once only",
       {{dpi}, {resize, 300, 200}},
       {ViewSized(401, 301), ViewSized(400, 300)}},
      {"in the loop without a DPI change: never", {{enter}, {resize, 300, 200}, {exit}}, {}},
      {"in the loop: at once and at the end, with the final size",
       {{enter}, {dpi}, {resize, 300, 200}, {exit}},
       {ViewSized(401, 301), ViewSized(400, 300), ViewSized(301, 201), ViewSized(300, 200)}},
      {"two changes in one loop: each at once, and one more at the end",
       {{enter}, {dpi}, {resize, 300, 200}, {dpi}, {resize, 350, 250}, {exit}},
       {ViewSized(401, 301), ViewSized(400, 300), ViewSized(301, 201), ViewSized(300, 200),
        ViewSized(351, 251), ViewSized(350, 250)}},
      {"a loop after a changed one starts clean",
       {{enter}, {dpi}, {exit}, {enter}, {resize, 300, 200}, {exit}},
       {ViewSized(401, 301), ViewSized(400, 300), ViewSized(401, 301), ViewSized(400, 300)}},
      {"a change after the loop is idle again",
       {{enter}, {exit}, {dpi}, {resize, 300, 200}, {exit}},
       {ViewSized(401, 301), ViewSized(400, 300)}},
  };
  for (const Case& c : cases) {
    // The controller's state is global, so without the reset a case would start with the window,
    // view and flags of the one before.
    ResetFrameController();
    const HWND main_window = CreateMainWindow();
    SetClientSize(main_window, 400, 300);
    const HWND view = CreateViewWindow(main_window);
    // The scenario rests on the controller having taken this view as its content; the expected
    // sizes are those of that view.
    ASSERT_EQ(frameState.contentView, view);
    Recorder().Flush();
    for (const ScenarioStep& step : c.steps) {
      RunStep(main_window, step);
    }
    EXPECT_TRUE(
        SequenceIsExactly({Seen::kViewProc}, c.view_sizes, {&kFrameUpkeep, &kPlacementNotices}))
        << c.what;
    // Both flags must be down after every scenario, including the last one, whose second exit has
    // no enter before it.
    EXPECT_EQ(frameState.inSizeMove, 0) << c.what;
    EXPECT_EQ(frameState.dpiChangedInSizeMove, 0) << c.what;
  }
}

// The DPI change first resizes the view to the old client size, 400 x 300. Only then does the host
// take the larger rectangle, and the view follows at the end of the loop.
TEST_F(FrameMainWindowTest, SizesTheViewBeforeTheHostTakesTheSuggestedRectangle) {
  const HWND main_window = CreateMainWindow();
  SetClientSize(main_window, 400, 300);
  CreateViewWindow(main_window);
  RECT suggested;
  GetWindowRect(main_window, &suggested);
  // The frame keeps its thickness, so the growth goes to the client area: 400 + 100 = 500 wide and
  // 300 + 50 = 350 high.
  suggested.right += 100;
  suggested.bottom += 50;
  SendMessageW(main_window, WM_ENTERSIZEMOVE, 0, 0);
  // Flushed after the loop is entered, because the exact comparison below would otherwise meet
  // WM_ENTERSIZEMOVE too.
  Recorder().Flush();
  SendMessageW(main_window, WM_DPICHANGED, MAKEWPARAM(144, 144),
               reinterpret_cast<LPARAM>(&suggested));
  SendMessageW(main_window, WM_EXITSIZEMOVE, 0, 0);
  // The host's WM_EXITSIZEMOVE comes only after the view has its final size.
  const ExpectedSequence kDpiChangeInLoop = {
      ViewSized(401, 301),
      ViewSized(400, 300),
      {Seen::kMainProc, WM_DPICHANGED, kWParam, MAKEWPARAM(144, 144)},
      {Seen::kMainProc, WM_SIZE, kLParam, 0, SizeParam(500, 350)},
      ViewSized(501, 351),
      ViewSized(500, 350),
      {Seen::kMainProc, WM_EXITSIZEMOVE},
  };
  // Host and view are compared in one sequence, since the order between the two is what matters
  // here; two separate lists would not show it.
  EXPECT_TRUE(SequenceIsExactly({Seen::kMainProc, Seen::kViewProc}, kDpiChangeInLoop,
                                {&kFrameUpkeep, &kPlacementNotices}));
}

}  // namespace

}  // namespace orvat::test
