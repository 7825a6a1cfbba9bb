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

// Subclasses `window` (as `id`) to run `atDestroy` when its WM_DESTROY
// arrives, before the procedures behind.
void RunAtDestroy(HWND window, UINT_PTR id, void (*atDestroy)()) {
  SetWindowSubclass(
      window,
      [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
         DWORD_PTR refData) -> LRESULT {
        if (message == WM_DESTROY) reinterpret_cast<void (*)()>(refData)();
        return DefSubclassProc(window, message, wParam, lParam);
      },
      id, reinterpret_cast<DWORD_PTR>(atDestroy));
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
  const HWND mainWindow = CreateMainWindow();
  ShowWindow(mainWindow, SW_SHOWNOACTIVATE);  // a hidden window has no move loop
  ActionWindow actions;

  struct Answer {
    int joiner;
    int loopsEnded;  // when it was answered
  };
  std::vector<Answer> answers;
  int loopsEnded = 0;
  auto drag = [&] {
    SendMessageW(mainWindow, WM_SYSCOMMAND, kMoveByCaption, 0);
    ++loopsEnded;
  };
  auto join = [&](int joiner) {
    ASSERT_TRUE(MoveLoopRunning()) << "joiner " << joiner;
    AfterMoveLoop([&answers, &loopsEnded, joiner] { answers.push_back({joiner, loopsEnded}); });
  };
  auto release = [&] { PostMessageW(mainWindow, WM_LBUTTONUP, 0, 0); };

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
  ASSERT_TRUE(PumpMessagesUntil([&] { return answers.size() == 3 && loopsEnded == 3; }));
  PumpPendingMessages();

  ASSERT_EQ(answers.size(), 3u);
  for (size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].joiner, static_cast<int>(i) + 1);
    EXPECT_GE(answers[i].loopsEnded, answers[i].joiner)
        << "joiner " << answers[i].joiner << " was answered while its loop still ran";
  }
}

// A window that goes while its loop runs: its own teardown, the child
// windows' included, may still ask to wait for the loop. The loop's end then
// posts to a window that no longer exists; nobody may be left waiting.
TEST_F(FrameMoveLoopTest, AJoinerThatArrivesAsTheWindowGoesIsStillAnswered) {
  const HWND mainWindow = CreateMainWindow();
  ShowWindow(mainWindow, SW_SHOWNOACTIVATE);
  const HWND view = CreateViewWindow(mainWindow);
  ActionWindow actions;

  // The view goes after the main window's WM_DESTROY; a plugin's window
  // would be torn down at about the same point.
  static bool answered;
  answered = false;
  constexpr UINT_PTR kJoinAtDestroy = 0x6A01;
  RunAtDestroy(view, kJoinAtDestroy, [] {
    if (MoveLoopRunning()) AfterMoveLoop([] { answered = true; });
  });

  bool dragReturned = false;
  actions.Post([&] {
    SendMessageW(mainWindow, WM_SYSCOMMAND, kMoveByCaption, 0);
    dragReturned = true;
  });
  actions.Post([&] {
    DestroyWindow(mainWindow);
    // The system's loop goes on without its window until the button is up.
    PostThreadMessageW(GetCurrentThreadId(), WM_LBUTTONUP, 0, 0);
  });
  ASSERT_TRUE(PumpMessagesUntil([&] { return dragReturned; }));
  PumpPendingMessages();
  EXPECT_FALSE(IsWindow(mainWindow));
  EXPECT_TRUE(answered) << "a caller waits for a loop that has ended";
}

// The engine's teardown, at the window's WM_DESTROY, waits for the app's
// thread; when that thread is dragging through the table, it must be
// released before, however the close arrives. The view goes in the middle of
// the teardown, where this test waits for the caller as the engine would.
TEST_F(FrameMoveLoopTest, ATableDragFromAnotherThreadIsReleasedBeforeTheWindowsTeardown) {
  struct Case {
    const char* what;
    bool sentFromAnotherThread;
  };
  const Case cases[] = {
      {"close on the window's own thread", false},
      {"close sent from another thread", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetFrameController();
    const HWND mainWindow = CreateMainWindow();
    ShowWindow(mainWindow, SW_SHOWNOACTIVATE);
    const HWND view = CreateViewWindow(mainWindow);

    // Where the test waits for the caller, as the engine's teardown would.
    static HANDLE callerReturned;
    static bool returnedDuringTeardown;
    callerReturned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    returnedDuringTeardown = false;
    constexpr UINT_PTR kTeardownWaits = 0x6A03;
    RunAtDestroy(view, kTeardownWaits, [] {
      returnedDuringTeardown = WaitForSingleObject(callerReturned, 5000) == WAIT_OBJECT_0;
    });

    const DWORD uiThread = GetCurrentThreadId();
    ActionWindow actions;
    // Once the drag's loop runs, closes the window, then lets go of the
    // button: the system's loop goes on without its window until then.
    std::thread closer([&] {
      const ULONGLONG deadline = GetTickCount64() + 10000;
      GUITHREADINFO info = {};
      info.cbSize = sizeof(info);
      while (!(GetGUIThreadInfo(uiThread, &info) && (info.flags & GUI_INMOVESIZE) != 0)) {
        if (GetTickCount64() > deadline) return;
        Sleep(2);
      }
      auto closeAndRelease = [mainWindow, uiThread] {
        SendMessageW(mainWindow, WM_CLOSE, 0, 0);
        PostThreadMessageW(uiThread, WM_LBUTTONUP, 0, 0);
      };
      if (c.sentFromAnotherThread) {
        closeAndRelease();
      } else {
        actions.Post(closeAndRelease);
      }
    });
    std::thread caller([] {
      frame_drag_app_window();
      SetEvent(callerReturned);
    });
    const bool closed = PumpMessagesUntil([&] {
      return !IsWindow(mainWindow) && WaitForSingleObject(callerReturned, 0) == WAIT_OBJECT_0;
    });
    caller.join();
    closer.join();
    PumpPendingMessages();
    CloseHandle(callerReturned);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(returnedDuringTeardown) << "the drag's caller was still waiting";
  }
}

// Holds a resync of the main window until a message another thread sends is
// waiting for this thread, then lets the resync run and notes what reached
// the window while it ran.
struct ResyncProbe {
  HANDLE go = nullptr;  // set once the resync has begun
  bool held = false;
  bool insideResync = false;
  bool sentArrivedDuringResync = false;
  bool windowAliveAfterResync = false;
};

bool SentMessageWaits() { return (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0; }

LRESULT CALLBACK HoldResync(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR refData) {
  auto& probe = *reinterpret_cast<ResyncProbe*>(refData);
  if (message == WM_FRAME_COMMAND && wParam == FRAME_CMD_SYNC_CONTENT && !probe.held) {
    probe.held = true;
    SetEvent(probe.go);
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!SentMessageWaits() && GetTickCount64() < deadline) Sleep(1);
    probe.insideResync = true;
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    probe.insideResync = false;
    probe.windowAliveAfterResync = IsWindow(window) != FALSE;
    return result;
  }
  if (probe.insideResync && InSendMessage()) {
    probe.sentArrivedDuringResync = true;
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
    const HWND mainWindow = CreateMainWindow();
    CreateViewWindow(mainWindow);
    ResyncProbe probe;
    probe.go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    constexpr UINT_PTR kProbeId = 0x6A02;
    SetWindowSubclass(mainWindow, HoldResync, kProbeId, reinterpret_cast<DWORD_PTR>(&probe));

    std::atomic<bool> sent{false};
    std::thread sender([&] {
      WaitForSingleObject(probe.go, 10000);
      c.send(mainWindow);
      sent = true;
    });
    // Posted, as a sender who does not wait would; another command queued
    // behind it has the resync ask whether more are coming.
    PostMessageW(mainWindow, WM_FRAME_COMMAND, FRAME_CMD_SYNC_CONTENT, 0);
    PostMessageW(mainWindow, WM_FRAME_COMMAND, FRAME_CMD_SYNC_CONTENT, 0);
    const bool finished = PumpMessagesUntil([&] { return sent.load(); });
    sender.join();
    PumpPendingMessages();
    CloseHandle(probe.go);
    ASSERT_TRUE(finished);

    EXPECT_TRUE(probe.held);
    EXPECT_FALSE(probe.sentArrivedDuringResync);
    EXPECT_TRUE(probe.windowAliveAfterResync);
    if (IsWindow(mainWindow)) {
      RemoveWindowSubclass(mainWindow, HoldResync, kProbeId);
      DestroyWindow(mainWindow);
    }
  }
}

// A resync sent from the window's own thread: the sender reads the view's
// size as soon as the send returns, even with more commands queued.
TEST_F(FrameMoveLoopTest, AResyncSentFromTheWindowsOwnThreadIsDoneWhenTheSendReturns) {
  const HWND mainWindow = CreateMainWindow();
  CreateViewWindow(mainWindow);
  SetClientSize(mainWindow, 400, 300);
  PumpPendingMessages();
  PostMessageW(mainWindow, WM_FRAME_COMMAND, FRAME_CMD_SYNC_CONTENT, 0);
  SetClientSize(mainWindow, 350, 250);
  Recorder().Flush();

  SendMessageW(mainWindow, WM_FRAME_COMMAND, FRAME_CMD_SYNC_CONTENT, 0);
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
