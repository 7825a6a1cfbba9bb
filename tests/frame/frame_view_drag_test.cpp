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

namespace orvat::test {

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

// A message that carries a structure arrives unchanged when the structure
// does: the system may hand the view a copy of it (Wine 10 does for
// WM_GETMINMAXINFO, Wine 8 passes the sender's own), so its contents are
// compared instead of its address.
TEST_F(FrameContentViewTest, EverythingElseReachesTheViewUnchanged) {
  const HWND main_window = CreateMainWindow();
  const HWND view = CreateViewWindow(main_window);
  MINMAXINFO limits = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}};
  const MINMAXINFO limits_sent = limits;
  RECT suggested = {0, 0, 100, 100};
  const RECT suggested_sent = suggested;
  const HDC context = GetDC(view);
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const void* structure = nullptr;  // what lParam points at, as sent; null: lParam is a value
    size_t structure_size = 0;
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
      {WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits), &limits_sent, sizeof(limits_sent)},
      {WM_SYSCOMMAND, 0xF1F0, 0},  // no command the system knows
      {WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested), &suggested_sent,
       sizeof(suggested_sent)},
      {WM_ENTERSIZEMOVE, 0, 0},
      {WM_EXITSIZEMOVE, 0, 0},
      {kDpiChangedBeforeParent, 1, 2},
      {WM_FRAME_COMMAND, 1, 0x1234},
      {kViewEchoMessage, 0xABCD, -5},
  };
  for (const Case& c : cases) {
    Recorder().Flush();
    const LRESULT result = SendMessageW(view, c.message, c.wParam, c.lParam);
    const unsigned compared = c.structure == nullptr ? kParams : kWParam;
    EXPECT_TRUE(SequenceIs({{Seen::kViewProc, c.message, compared, c.wParam, c.lParam}},
                           {{Seen::kViewProc, WM_SIZE}}))
        << "message " << std::hex << c.message;
    if (c.structure != nullptr) {
      const auto* sent = static_cast<const BYTE*>(c.structure);
      EXPECT_EQ(LastStructureSeenByView(), std::vector<BYTE>(sent, sent + c.structure_size))
          << "message " << std::hex << c.message << ": the structure arrived changed";
    }
    if (c.message == kViewEchoMessage) {
      EXPECT_EQ(result, kViewEchoResult) << "the view's own result comes back";
    }
  }
  ReleaseDC(view, context);
  EXPECT_EQ(frameState.inSizeMove, 0) << "the view's loop messages are not the main window's";
}

const ExpectedSequence kDragThroughTheMoveLoop = {
    {Seen::kMainProc, WM_SYSCOMMAND, kWParam, 0xF012},
    {Seen::kMainProc, WM_ENTERSIZEMOVE},
    {Seen::kMainProc, WM_EXITSIZEMOVE},
    {Seen::kMarker, kMarkDragReturned, kWParam, 1},
};

using FrameDragTest = FrameWindowTest;

// The pointer is pressed on the view, which takes the capture; a drag then
// runs the system's loop and returns true once the button is up, whichever
// thread asked. The capture is the UI thread's, and is let go there before
// the loop starts, or the view would keep the mouse from it.
TEST_F(FrameDragTest, ReturnsTrueAfterTheMoveLoopHavingReleasedTheViewsCapture) {
  struct Case {
    const char* caller;
    bool from_another_thread;
  };
  const Case cases[] = {
      {"on the UI thread", false},
      {"on another thread", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller);
    ResetFrameController();
    const HWND main_window = CreateMainWindow();
    ShowWindow(main_window, SW_SHOW);  // a hidden window has no move loop
    const HWND view = CreateViewWindow(main_window);
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_EQ(GetCapture(), view);
    Recorder().Flush();
    {
      MoveLoopEnder ender(main_window, GetCurrentThreadId());
      if (c.from_another_thread) {
        std::atomic<bool> returned{false};
        std::thread caller([&] {
          Recorder().Mark(kMarkDragReturned, frame_drag_app_window());
          returned = true;
        });
        PumpMessagesUntil([&] { return returned.load(); });
        caller.join();
      } else {
        Recorder().Mark(kMarkDragReturned, frame_drag_app_window());
      }
      EXPECT_TRUE(ender.saw_loop());
    }
    EXPECT_TRUE(SequenceIsExactly(
        {Seen::kMainProc}, kDragThroughTheMoveLoop,
        {&kFrameUpkeep, &kPlacementNotices, &kActivation, &kPointerUpkeep, &kMoveLoopNotices}));
    EXPECT_EQ(CaptureAtSystemCommand(), nullptr) << "the loop started with the view's capture held";
    EXPECT_EQ(frameState.inSizeMove, 0);
    EXPECT_EQ(frameState.minimizing, 0);
    DestroyWindow(main_window);
  }
}

}  // namespace

}  // namespace orvat::test
