// The engine's view as it is created and afterwards, and dragging the main
// window through the system's move loop from the UI thread and from another.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "frame/frame_command.h"
#include "frame_controller.h"
#include "frame_state.h"
#include "test_windows.h"

namespace orvat {

namespace {

constexpr UINT kDpiChangedBeforeParent = 0x02E2;

using FrameContentViewTest = FrameWindowTest;

TEST_F(FrameContentViewTest, NewViewGetsItsDpiThenTheClientSizeInTwoSteps) {
  const HWND main_window = CreateMainWindow();
  SetClientSize(main_window, 400, 300);
  Recorder().Flush();
  const HWND view = CreateViewWindow(main_window);
  ASSERT_NE(view, nullptr);
  const ExpectedSequence kViewCreation = {
      {Seen::kViewProc, WM_NCCREATE},
      {Seen::kViewProc, WM_CREATE},
      {Seen::kViewProc, kDpiChangedBeforeParent, kParams, 0, 0},
      ViewSized(401, 301),
      ViewSized(400, 300),
      // The creation call's own size notice once WM_CREATE has returned.
      {Seen::kViewProc, WM_SIZE, kLParam | kOptional, 0, SizeParam(400, 300)},
  };
  EXPECT_TRUE(
      SequenceIsExactly({Seen::kViewProc}, kViewCreation, {&kFrameUpkeep, &kPlacementNotices}));
  RECT client;
  GetClientRect(view, &client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 300);
}

TEST_F(FrameContentViewTest, EverythingElseReachesTheViewUnchanged) {
  const HWND main_window = CreateMainWindow();
  const HWND view = CreateViewWindow(main_window);
  MINMAXINFO limits = {};
  RECT suggested = {0, 0, 100, 100};
  const HDC context = GetDC(view);
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  // Including those the main window's procedure acts on: here they are not
  // its business.
  const Case cases[] = {
      {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 6)},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 8)},
      {WM_LBUTTONUP, 0, MAKELPARAM(7, 8)},
      {WM_NCHITTEST, 0, MAKELPARAM(20, 30)},
      {WM_SIZE, SIZE_RESTORED, SizeParam(12, 34)},
      {WM_ERASEBKGND, reinterpret_cast<WPARAM>(context), 0},
      {WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits)},
      {WM_SYSCOMMAND, 0xF1F0, 0},  // no command the system knows
      {WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)},
      {WM_ENTERSIZEMOVE, 0, 0},
      {WM_EXITSIZEMOVE, 0, 0},
      {kDpiChangedBeforeParent, 1, 2},
      {WM_FRAME_COMMAND, 1, 0x1234},
      {kViewEchoMessage, 0xABCD, -5},
  };
  for (const Case& c : cases) {
    Recorder().Flush();
    const LRESULT result = SendMessageW(view, c.message, c.wParam, c.lParam);
    EXPECT_TRUE(SequenceIs({{Seen::kViewProc, c.message, kParams, c.wParam, c.lParam}},
                           {{Seen::kViewProc, WM_SIZE}}))
        << "message " << std::hex << c.message;
    if (c.message == kViewEchoMessage) {
      EXPECT_EQ(result, kViewEchoResult) << "the view's own result comes back";
    }
  }
  ReleaseDC(view, context);
  EXPECT_EQ(frameState.inSizeMove, 0) << "the view's loop messages are not the main window's";
}

// Lets go of the mouse button once the system's move loop runs on `ui_thread`,
// from a thread of its own, as the user would.
class MoveLoopEnder {
 public:
  MoveLoopEnder(HWND window, DWORD ui_thread)
      : thread_([this, window, ui_thread] {
          const ULONGLONG deadline = GetTickCount64() + 10000;
          while (!stop_ && GetTickCount64() < deadline) {
            GUITHREADINFO info = {};
            info.cbSize = sizeof(info);
            if (GetGUIThreadInfo(ui_thread, &info) && (info.flags & GUI_INMOVESIZE)) {
              saw_loop_ = true;
              PostMessageW(window, WM_LBUTTONUP, 0, 0);
              return;
            }
            Sleep(2);
          }
        }) {}
  ~MoveLoopEnder() {
    stop_ = true;
    thread_.join();
  }
  MoveLoopEnder(const MoveLoopEnder&) = delete;
  MoveLoopEnder& operator=(const MoveLoopEnder&) = delete;

  bool saw_loop() const { return saw_loop_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> saw_loop_{false};
  std::thread thread_;
};

const ExpectedSequence kDragThroughTheMoveLoop = {
    {Seen::kMainProc, WM_SYSCOMMAND, kWParam, 0xF012},
    {Seen::kMainProc, WM_ENTERSIZEMOVE},
    {Seen::kMainProc, WM_EXITSIZEMOVE},
    {Seen::kMarker, kMarkDragReturned, kWParam, 1},
};

using FrameDragTest = FrameWindowTest;

TEST_F(FrameDragTest, DragOnTheUiThreadReturnsTrueAfterTheMoveLoop) {
  const HWND main_window = CreateMainWindow();
  ShowWindow(main_window, SW_SHOW);  // a hidden window has no move loop
  const HWND view = CreateViewWindow(main_window);
  SetCapture(view);  // as while the pointer is pressed on the view
  Recorder().Flush();
  {
    MoveLoopEnder ender(main_window, GetCurrentThreadId());
    Recorder().Mark(kMarkDragReturned, frame_drag_app_window());
    EXPECT_TRUE(ender.saw_loop());
  }
  EXPECT_TRUE(SequenceIsExactly(
      {Seen::kMainProc}, kDragThroughTheMoveLoop,
      {&kFrameUpkeep, &kPlacementNotices, &kActivation, &kPointerUpkeep, &kMoveLoopNotices}));
  EXPECT_EQ(frameState.inSizeMove, 0);
  EXPECT_EQ(frameState.minimizing, 0);
}

TEST_F(FrameDragTest, DragFromAnotherThreadReturnsAfterTheMoveLoopEnds) {
  const HWND main_window = CreateMainWindow();
  ShowWindow(main_window, SW_SHOW);
  Recorder().Flush();
  std::atomic<bool> returned{false};
  {
    MoveLoopEnder ender(main_window, GetCurrentThreadId());
    std::thread caller([&] {
      Recorder().Mark(kMarkDragReturned, frame_drag_app_window());
      returned = true;
    });
    const bool finished = PumpMessagesUntil([&] { return returned.load(); });
    caller.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(ender.saw_loop());
  }
  EXPECT_TRUE(SequenceIsExactly(
      {Seen::kMainProc}, kDragThroughTheMoveLoop,
      {&kFrameUpkeep, &kPlacementNotices, &kActivation, &kPointerUpkeep, &kMoveLoopNotices}));
}

}  // namespace

}  // namespace orvat
