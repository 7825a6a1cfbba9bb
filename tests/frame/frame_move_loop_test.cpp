// Who waits for the main window's move loop, and when each is answered: the
// joiners of a loop once that loop has ended and not before, none lost when
// the window goes; and what reaches the window while it serves a resync.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "base/owned_handles.h"
#include "frame/frame_command.h"
#include "frame_controller.h"
#include "frame_state.h"
#include "message_only_window.h"
#include "move_loop.h"
#include "test_windows.h"

namespace orvat {

namespace {

// Subclasses `window` (as `id`) to run `at_destroy` when its WM_DESTROY
// arrives, before the procedures behind.
void RunAtDestroy(HWND window, UINT_PTR id, void (*at_destroy)()) {
  SetWindowSubclass(
      window,
      [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
         DWORD_PTR ref_data) -> LRESULT {
        if (message == WM_DESTROY) reinterpret_cast<void (*)()>(ref_data)();
        return DefSubclassProc(window, message, wParam, lParam);
      },
      id, reinterpret_cast<DWORD_PTR>(at_destroy));
}

// A message-only window that runs the actions posted to it, in queue order,
// from whichever loop dispatches them: the test's pump or the system's move
// loop.
class ActionWindow {
 public:
  ActionWindow() : window_(NewMessageOnlyWindow(L"OrvatTestActions", Run)) {}

  void Post(std::function<void()> action) {
    auto* held = new std::function<void()>(std::move(action));
    if (!PostMessageW(window_.get(), kRunAction, 0, reinterpret_cast<LPARAM>(held))) delete held;
  }

 private:
  static constexpr UINT kRunAction = WM_APP + 40;

  static LRESULT CALLBACK Run(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunAction) {
      std::unique_ptr<std::function<void()>> action(
          reinterpret_cast<std::function<void()>*>(lParam));
      (*action)();
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  UniqueWindow window_;
};

using FrameMoveLoopTest = FrameWindowTest;

// Three loops one after the other, each with one joiner. The answers of an
// ended loop wait in the queue while the next loop starts and takes its own
// joiner; that joiner must still wait for its own loop's end.
TEST_F(FrameMoveLoopTest, EachJoinerIsAnsweredAfterItsOwnLoopHasEnded) {
  const HWND main_window = CreateMainWindow();
  ShowWindow(main_window, SW_SHOWNOACTIVATE);  // a hidden window has no move loop
  ActionWindow actions;

  struct Answer {
    int joiner;
    int loops_ended;  // when it was answered
  };
  std::vector<Answer> answers;
  int loops_ended = 0;
  auto drag = [&] {
    SendMessageW(main_window, WM_SYSCOMMAND, kMoveByCaption, 0);
    ++loops_ended;
  };
  auto join = [&](int joiner) {
    ASSERT_TRUE(MoveLoopRunning()) << "joiner " << joiner;
    AfterMoveLoop([&answers, &loops_ended, joiner] { answers.push_back({joiner, loops_ended}); });
  };
  auto release = [&] { PostMessageW(main_window, WM_LBUTTONUP, 0, 0); };

  actions.Post(drag);
  actions.Post([&] {
    join(1);
    // Queued now, so they come before anything the ends of these loops post.
    release();
    actions.Post(drag);
    actions.Post([&] { join(2); });
    release();
    actions.Post(drag);
    actions.Post([&] {
      join(3);
      release();
    });
  });
  ASSERT_TRUE(PumpMessagesUntil([&] { return answers.size() == 3 && loops_ended == 3; }));
  PumpPendingMessages();

  ASSERT_EQ(answers.size(), 3u);
  for (size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].joiner, static_cast<int>(i) + 1);
    EXPECT_GE(answers[i].loops_ended, answers[i].joiner)
        << "joiner " << answers[i].joiner << " was answered while its loop still ran";
  }
}

// A window that goes while its loop runs: its own teardown, the child
// windows' included, may still ask to wait for the loop. The loop's end then
// posts to a window that no longer exists; nobody may be left waiting.
TEST_F(FrameMoveLoopTest, AJoinerThatArrivesAsTheWindowGoesIsStillAnswered) {
  const HWND main_window = CreateMainWindow();
  ShowWindow(main_window, SW_SHOWNOACTIVATE);
  const HWND view = CreateViewWindow(main_window);
  ActionWindow actions;

  // The view goes after the main window's WM_DESTROY; a plugin's window
  // would be torn down at about the same point.
  static bool answered;
  answered = false;
  constexpr UINT_PTR kJoinAtDestroy = 0x6A01;
  RunAtDestroy(view, kJoinAtDestroy, [] {
    if (MoveLoopRunning()) AfterMoveLoop([] { answered = true; });
  });

  bool drag_returned = false;
  actions.Post([&] {
    SendMessageW(main_window, WM_SYSCOMMAND, kMoveByCaption, 0);
    drag_returned = true;
  });
  actions.Post([&] {
    DestroyWindow(main_window);
    // The system's loop goes on without its window until the button is up.
    PostThreadMessageW(GetCurrentThreadId(), WM_LBUTTONUP, 0, 0);
  });
  ASSERT_TRUE(PumpMessagesUntil([&] { return drag_returned; }));
  PumpPendingMessages();
  EXPECT_FALSE(IsWindow(main_window));
  EXPECT_TRUE(answered) << "a caller waits for a loop that has ended";
}

// The engine's teardown, at the window's WM_DESTROY, waits for the app's
// thread; when that thread is dragging through the table, it must be
// released before, however the close arrives. The view goes in the middle of
// the teardown, where this test waits for the caller as the engine would.
TEST_F(FrameMoveLoopTest, ATableDragFromAnotherThreadIsReleasedBeforeTheWindowsTeardown) {
  struct Case {
    const char* what;
    bool sent_from_another_thread;
  };
  const Case cases[] = {
      {"close on the window's own thread", false},
      {"close sent from another thread", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetFrameController();
    const HWND main_window = CreateMainWindow();
    ShowWindow(main_window, SW_SHOWNOACTIVATE);
    const HWND view = CreateViewWindow(main_window);

    // Where the test waits for the caller, as the engine's teardown would.
    static HANDLE caller_returned;
    static bool returned_during_teardown;
    caller_returned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    returned_during_teardown = false;
    constexpr UINT_PTR kTeardownWaits = 0x6A03;
    RunAtDestroy(view, kTeardownWaits, [] {
      returned_during_teardown = WaitForSingleObject(caller_returned, 5000) == WAIT_OBJECT_0;
    });

    const DWORD ui_thread = GetCurrentThreadId();
    ActionWindow actions;
    // Once the drag's loop runs, closes the window, then lets go of the
    // button: the system's loop goes on without its window until then.
    std::thread closer([&] {
      const ULONGLONG deadline = GetTickCount64() + 10000;
      GUITHREADINFO info = {};
      info.cbSize = sizeof(info);
      while (!(GetGUIThreadInfo(ui_thread, &info) && (info.flags & GUI_INMOVESIZE) != 0)) {
        if (GetTickCount64() > deadline) return;
        Sleep(2);
      }
      auto close_and_release = [main_window, ui_thread] {
        SendMessageW(main_window, WM_CLOSE, 0, 0);
        PostThreadMessageW(ui_thread, WM_LBUTTONUP, 0, 0);
      };
      if (c.sent_from_another_thread) {
        close_and_release();
      } else {
        actions.Post(close_and_release);
      }
    });
    std::thread caller([] {
      frame_drag_app_window();
      SetEvent(caller_returned);
    });
    const bool closed = PumpMessagesUntil([&] {
      return !IsWindow(main_window) && WaitForSingleObject(caller_returned, 0) == WAIT_OBJECT_0;
    });
    caller.join();
    closer.join();
    PumpPendingMessages();
    CloseHandle(caller_returned);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(returned_during_teardown) << "the drag's caller was still waiting";
  }
}

// Holds a resync of the main window until a message another thread sends is
// waiting for this thread, then lets the resync run and notes what reached
// the window while it ran.
struct ResyncProbe {
  HANDLE go = nullptr;  // set once the resync has begun
  bool held = false;
  bool inside_resync = false;
  bool sent_arrived_during_resync = false;
  bool window_alive_after_resync = false;
};

bool SentMessageWaits() { return (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0; }

LRESULT CALLBACK HoldResync(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR ref_data) {
  auto& probe = *reinterpret_cast<ResyncProbe*>(ref_data);
  if (message == WM_FRAME_COMMAND && wParam == FRAME_CMD_SYNC_CONTENT && !probe.held) {
    probe.held = true;
    SetEvent(probe.go);
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!SentMessageWaits() && GetTickCount64() < deadline) Sleep(1);
    probe.inside_resync = true;
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    probe.inside_resync = false;
    probe.window_alive_after_resync = IsWindow(window) != FALSE;
    return result;
  }
  if (probe.inside_resync && InSendMessage()) {
    probe.sent_arrived_during_resync = true;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

// Finding out whether more commands are queued must not deliver what other
// threads send meanwhile: a close would destroy the window under the resync,
// a drag would run its whole move loop inside it.
TEST_F(FrameMoveLoopTest, AResyncDeliversNothingThatAnotherThreadSends) {
  struct Case {
    const char* what;
    std::function<void(HWND)> send;
  };
  const Case cases[] = {
      {"close", [](HWND window) { SendMessageW(window, WM_CLOSE, 0, 0); }},
      {"drag through the table", [](HWND) { frame_drag_app_window(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetFrameController();
    const HWND main_window = CreateMainWindow();
    CreateViewWindow(main_window);
    ResyncProbe probe;
    probe.go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    constexpr UINT_PTR kProbeId = 0x6A02;
    SetWindowSubclass(main_window, HoldResync, kProbeId, reinterpret_cast<DWORD_PTR>(&probe));

    std::atomic<bool> sent{false};
    std::thread sender([&] {
      WaitForSingleObject(probe.go, 10000);
      c.send(main_window);
      sent = true;
    });
    // Posted, as a sender who does not wait would; another command queued
    // behind it has the resync ask whether more are coming.
    PostMessageW(main_window, WM_FRAME_COMMAND, FRAME_CMD_SYNC_CONTENT, 0);
    PostMessageW(main_window, WM_FRAME_COMMAND, FRAME_CMD_SYNC_CONTENT, 0);
    const bool finished = PumpMessagesUntil([&] { return sent.load(); });
    sender.join();
    PumpPendingMessages();
    CloseHandle(probe.go);
    ASSERT_TRUE(finished);

    EXPECT_TRUE(probe.held);
    EXPECT_FALSE(probe.sent_arrived_during_resync);
    EXPECT_TRUE(probe.window_alive_after_resync);
    if (IsWindow(main_window)) {
      RemoveWindowSubclass(main_window, HoldResync, kProbeId);
      DestroyWindow(main_window);
    }
  }
}

// A resync sent from the window's own thread: the sender reads the view's
// size as soon as the send returns, even with more commands queued.
TEST_F(FrameMoveLoopTest, AResyncSentFromTheWindowsOwnThreadIsDoneWhenTheSendReturns) {
  const HWND main_window = CreateMainWindow();
  CreateViewWindow(main_window);
  SetClientSize(main_window, 400, 300);
  PumpPendingMessages();
  PostMessageW(main_window, WM_FRAME_COMMAND, FRAME_CMD_SYNC_CONTENT, 0);
  SetClientSize(main_window, 350, 250);
  Recorder().Flush();

  SendMessageW(main_window, WM_FRAME_COMMAND, FRAME_CMD_SYNC_CONTENT, 0);
  Recorder().Mark(kMarkSyncReturned);
  PumpPendingMessages();

  const ExpectedSequence kResizedBeforeTheSendReturned = {
      ViewSized(351, 251),
      ViewSized(350, 250),
      {Seen::kMarker, kMarkSyncReturned},
      // The posted one, alone by then, is served at once.
      ViewSized(351, 251),
      ViewSized(350, 250),
  };
  EXPECT_TRUE(SequenceIs(kResizedBeforeTheSendReturned));
}

}  // namespace

}  // namespace orvat
