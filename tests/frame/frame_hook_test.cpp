// The start-up hook: which new windows it takes over, and when it goes away.
#include <windows.h>

#include <gtest/gtest.h>

#include "frame_controller.h"
#include "frame_state.h"
#include "test_windows.h"
#include "window_class_match.h"

namespace orvat::test {

namespace {

using FrameHookTest = FrameWindowTest;

HWND CapturedMain() { return frameState.mainWindow.load(); }
HWND CapturedView() { return frameState.contentView; }

TEST_F(FrameHookTest, CapturesTheMainWindowThenTheViewAndRemovesItself) {
  const HHOOK installed = frameState.creationHook.get();
  ASSERT_NE(installed, nullptr);
  const HWND main_window = CreateMainWindow();
  ASSERT_NE(main_window, nullptr);
  EXPECT_EQ(CapturedMain(), main_window);
  EXPECT_TRUE(HasMainProcedure(main_window));
  EXPECT_EQ(CapturedView(), nullptr);

  const HWND view = CreateViewWindow(main_window);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(CapturedView(), view);
  EXPECT_TRUE(HasViewProcedure(view));

  // Gone within the view's own notification: the next windows of either
  // class are neither recorded nor subclassed.
  const HWND later_main = CreateMainWindow();
  const HWND later_view = CreateViewWindow(main_window);
  EXPECT_EQ(CapturedMain(), main_window);
  EXPECT_EQ(CapturedView(), view);
  EXPECT_FALSE(HasMainProcedure(later_main));
  EXPECT_FALSE(HasViewProcedure(later_view));
  EXPECT_EQ(frameState.creationHook, nullptr);
  EXPECT_FALSE(UnhookWindowsHookEx(installed)) << "the hook is already removed";
}

TEST_F(FrameHookTest, WindowsWithoutCreationParameterAreIgnored) {
  const HWND main_window = CreateMainWindow(10, 10, 500, 600, nullptr);
  const HWND view = CreateViewWindow(nullptr, nullptr);
  ASSERT_NE(main_window, nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(CapturedMain(), nullptr);
  EXPECT_EQ(CapturedView(), nullptr);
  EXPECT_FALSE(HasMainProcedure(main_window));
  EXPECT_FALSE(HasViewProcedure(view));
  EXPECT_EQ(LastNcCreate().frame_property, nullptr) << "the main procedure never ran";

  // The hook is still there for the real ones.
  const HWND real_main = CreateMainWindow();
  EXPECT_EQ(CapturedMain(), real_main);
}

TEST_F(FrameHookTest, NamesThatOnlyResembleTheClassesAreNotCaptured) {
  // Lookup of a registered class ignores case, so the lower-case names reach
  // the hook as written while creating a window of the real class.
  struct Case {
    const wchar_t* class_name;
    bool register_it;
  };
  const Case cases[] = {
      {L"flutter_runner_win32_window", false},
      {L"Flutter_Runner_Win32_Window", false},
      {L"flutterview", false},
      {L"FlutterView", false},
      {L"FLUTTER_RUNNER_WIN32_WINDO", true},
      {L"FLUTTER_RUNNER_WIN32_WINDOWS", true},
      {L"FLUTTERVIE", true},
      {L"FLUTTERVIEWS", true},
      {L"FLUTTER", true},
  };
  for (const Case& c : cases) {
    if (c.register_it) {
      RegisterExtraClass(c.class_name);
    }
    const HWND window = CreateWindowOfClass(c.class_name);
    ASSERT_NE(window, nullptr) << "could not create a window of the test class";
    EXPECT_FALSE(HasMainProcedure(window));
    EXPECT_FALSE(HasViewProcedure(window));
  }
  EXPECT_EQ(CapturedMain(), nullptr);
  EXPECT_EQ(CapturedView(), nullptr);
}

TEST_F(FrameHookTest, ClassGivenAsAnAtomIsNotCaptured) {
  WNDCLASSEXW info = {};
  info.cbSize = sizeof(info);
  const ATOM atom =
      static_cast<ATOM>(GetClassInfoExW(GetModuleHandleW(nullptr), kMainWindowClassName, &info));
  ASSERT_NE(atom, 0);
  const HWND window = CreateWindowOfClass(MAKEINTATOM(atom));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(CapturedMain(), nullptr);
  EXPECT_FALSE(HasMainProcedure(window));
}

TEST_F(FrameHookTest, SecondMainWindowBeforeTheViewReplacesTheFirst) {
  const HWND first = CreateMainWindow();
  const HWND second = CreateMainWindow();
  EXPECT_EQ(CapturedMain(), second);
  EXPECT_TRUE(HasMainProcedure(first));
  EXPECT_TRUE(HasMainProcedure(second));

  const HWND view = CreateViewWindow(second);
  EXPECT_EQ(CapturedView(), view);
  EXPECT_EQ(CapturedMain(), second);
}

TEST_F(FrameHookTest, ViewBeforeAnyMainWindowKeepsTheHookUntilOneComes) {
  const HWND view = CreateViewWindow(nullptr);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(CapturedView(), view);
  EXPECT_TRUE(HasViewProcedure(view));

  // Unrelated windows neither disturb nor end it.
  CreateWindowOfClass(L"STATIC");
  CreateWindowOfClass(L"STATIC", nullptr);

  const HWND main_window = CreateMainWindow();
  EXPECT_EQ(CapturedMain(), main_window);
  EXPECT_TRUE(HasMainProcedure(main_window));

  const HWND later_main = CreateMainWindow();
  EXPECT_EQ(CapturedMain(), main_window);
  EXPECT_FALSE(HasMainProcedure(later_main));
}

TEST_F(FrameHookTest, MainProcedureSeesTheCreationMessagesFirst) {
  // With a minimum size in force, only a procedure that saw the creation's
  // WM_GETMINMAXINFO can have grown the window; the class's own procedure
  // never hears of that message.
  frame_set_min_size(600, 650);
  SentMessageSpy spy;
  const HWND main_window = CreateMainWindow(10, 10, 500, 600);
  ASSERT_NE(main_window, nullptr);

  const ExpectedSequence kCreation = {
      {Seen::kSentMain, WM_GETMINMAXINFO},
      {Seen::kSentMain, WM_NCCREATE},
      // The controller's procedure restyles the window before passing WM_NCCREATE on.
      {Seen::kSentMain, WM_STYLECHANGING, kWParam, static_cast<WPARAM>(GWL_STYLE)},
      {Seen::kMainProc, WM_STYLECHANGING, kWParam, static_cast<WPARAM>(GWL_STYLE)},
      {Seen::kSentMain, WM_STYLECHANGED, kWParam, static_cast<WPARAM>(GWL_STYLE)},
      {Seen::kMainProc, WM_STYLECHANGED, kWParam, static_cast<WPARAM>(GWL_STYLE)},
      {Seen::kMainProc, WM_NCCREATE},
      {Seen::kSentMain, WM_CREATE},
      {Seen::kMainProc, WM_CREATE},
      {Seen::kMainProc, WM_MOVE},  // centred after the class procedure created it
  };
  EXPECT_TRUE(SequenceIsExactly({Seen::kSentMain, Seen::kMainProc}, kCreation,
                                {&kFrameUpkeep, &kPlacementNotices}));

  RECT frame;
  GetWindowRect(main_window, &frame);
  EXPECT_EQ(frame.right - frame.left, 600);
  EXPECT_EQ(frame.bottom - frame.top, 650);
  // Centred by the size in the creation record. Wine leaves the requested
  // 500 x 600 there; a system that records the grown size passes as well.
  const SIZE created = LastCreateSize();
  EXPECT_TRUE((created.cx == 500 && created.cy == 600) || (created.cx == 600 && created.cy == 650));
  EXPECT_EQ(frame.left, (1024 - created.cx) / 2);
  EXPECT_EQ(frame.top, (768 - created.cy) / 2);
}

}  // namespace

}  // namespace orvat::test
