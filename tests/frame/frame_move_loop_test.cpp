// Who waits for the main window's move loop, and when each is answered: the
// joiners of a loop once that loop has ended and not before, none lost when
// the window goes, nobody sent to once it has gone; a caller on another
// thread that keeps answering what is sent to it; each main window's drags
// and resyncs its own; and what reaches the window while it serves a resync.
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
#include "held_left_button.h"
#include "message_only_window.h"
#include "executable_folder.h"
#include "process_runner.h"
#include "test_windows.h"
#include "window_drag.h"

namespace orvat::test {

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

// Counts the loops that enter and leave on a window, from in front of every
// procedure.
struct LoopCount {
  int entered = 0;
  int exited = 0;
};

void CountLoops(HWND window, LoopCount* count) {
  SetWindowSubclass(
      window,
      [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
         DWORD_PTR ref_data) -> LRESULT {
        auto& count = *reinterpret_cast<LoopCount*>(ref_data);
        if (message == WM_ENTERSIZEMOVE) ++count.entered;
        if (message == WM_EXITSIZEMOVE) ++count.exited;
        return DefSubclassProc(window, message, wParam, lParam);
      },
      0x6A05, reinterpret_cast<DWORD_PTR>(count));
}

// Three loops one after the other, each with one joiner asked for through
// the one entry the window channel uses. Each must be answered after its own
// loop has ended and before the next one has begun.
TEST_F(FrameMoveLoopTest, EachJoinerIsAnsweredAfterItsOwnLoopHasEnded) {
  // The loops run while the button is down, as a user's drag does, and end
  // at the button-up each release posts.
  const HeldLeftButton button;
  ASSERT_TRUE(HeldLeftButton::Down());
  const HWND main_window = CreateMainWindow();
  ShowWindow(main_window, SW_SHOWNOACTIVATE);  // a hidden window has no move loop
  LoopCount loops;
  CountLoops(main_window, &loops);
  ActionWindow actions;

  struct Answer {
    int joiner;
    bool dragged;
    bool loop_running;
    LoopCount loops;  // when it was answered
  };
  std::vector<Answer> answers;
  int drags_returned = 0;
  auto drag = [&] {
    SendMessageW(main_window, WM_SYSCOMMAND, kMoveByCaption, 0);
    ++drags_returned;
  };
  auto join = [&](int joiner) {
    ASSERT_TRUE(MoveLoopRunning(main_window)) << "joiner " << joiner;
    RequestMainWindowDrag([&, joiner](bool dragged) {
      answers.push_back({joiner, dragged, MoveLoopRunning(main_window), loops});
    });
  };
  auto release = [&] { PostMessageW(main_window, WM_LBUTTONUP, 0, 0); };

  // Each joiner's request is queued before the release that ends its loop,
  // and the next drag behind that release.
  actions.Post(drag);
  actions.Post([&] {
    join(1);
    release();
    actions.Post(drag);
    actions.Post([&] {
      join(2);
      release();
      actions.Post(drag);
      actions.Post([&] {
        join(3);
        release();
      });
    });
  });
  ASSERT_TRUE(PumpMessagesUntil([&] { return answers.size() == 3 && drags_returned == 3; }));
  PumpPendingMessages();

  ASSERT_EQ(answers.size(), 3u);
  for (size_t i = 0; i < answers.size(); ++i) {
    const Answer& answer = answers[i];
    SCOPED_TRACE(testing::Message() << "joiner " << answer.joiner);
    EXPECT_EQ(answer.joiner, static_cast<int>(i) + 1);
    EXPECT_TRUE(answer.dragged);
    EXPECT_FALSE(answer.loop_running) << "answered while its loop still ran";
    EXPECT_EQ(answer.loops.exited, answer.joiner) << "answered after another loop than its own";
    EXPECT_EQ(answer.loops.entered, answer.joiner) << "answered after the next loop began";
  }
}

// A window that goes while its loop runs: its own teardown, the child
// windows' included, may still ask for a drag. Past WM_DESTROY that is
// answered at once, with nothing sent or posted to the window, and the
// loop's end finds nobody left waiting.
TEST_F(FrameMoveLoopTest, ADragAskedForAsTheWindowGoesIsAnsweredAtOnceWithoutAWord) {
  const HWND main_window = CreateMainWindow();
  ShowWindow(main_window, SW_SHOWNOACTIVATE);
  const HWND view = CreateViewWindow(main_window);
  ActionWindow actions;

  // The view goes after the main window's WM_DESTROY; a plugin's window
  // would be torn down at about the same point.
  static bool answered_at_once;
  static bool dragged;
  answered_at_once = false;
  dragged = false;
  constexpr UINT_PTR kDragAtDestroy = 0x6A01;
  RunAtDestroy(view, kDragAtDestroy, [] {
    RequestMainWindowDrag([](bool result) {
      dragged = result;
      answered_at_once = true;
    });
  });
  SentMessageSpy spy;

  bool drag_returned = false;
  actions.Post([&] {
    SendMessageW(main_window, WM_SYSCOMMAND, kMoveByCaption, 0);
    drag_returned = true;
  });
  actions.Post([&] {
    Recorder().Flush();
    DestroyWindow(main_window);
    // The system's loop goes on without its window until the button is up.
    PostThreadMessageW(GetCurrentThreadId(), WM_LBUTTONUP, 0, 0);
  });
  ASSERT_TRUE(PumpMessagesUntil([&] { return drag_returned; }));
  PumpPendingMessages();
  EXPECT_FALSE(IsWindow(main_window));
  EXPECT_TRUE(answered_at_once) << "a drag asked for as the window went was left waiting";
  EXPECT_TRUE(dragged);
  EXPECT_TRUE(SequenceIs(
      {}, {{Seen::kSentMain, WM_SYSCOMMAND}, {Seen::kSentMain, DragRequestsQueuedMessage()}}))
      << "something was sent to the window past its WM_DESTROY";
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
    // Watches until the loop runs or the test is over; no clock of its own.
    std::atomic<bool> over{false};
    std::atomic<bool> saw_loop{false};
    std::thread closer([&] {
      while (!InMoveLoop(ui_thread)) {
        if (over) return;
        Sleep(2);
      }
      saw_loop = true;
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
    over = true;
    closer.join();
    EXPECT_TRUE(saw_loop) << "the drag's move loop never ran";
    if (IsWindow(main_window)) DestroyWindow(main_window);  // releases a caller left waiting
    caller.join();
    PumpPendingMessages();
    CloseHandle(caller_returned);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(returned_during_teardown) << "the drag's caller was still waiting";
  }
}

// Holds a resync of the main window until what another thread sends or
// posts has arrived in this thread's queue, then lets the resync run and
// notes what reached the window while it ran.
struct ResyncProbe {
  DWORD arrival = 0;    // QS_SENDMESSAGE or QS_POSTMESSAGE
  HANDLE go = nullptr;  // set once the resync has begun
  bool held = false;
  bool arrived = false;
  bool inside_resync = false;
  bool delivered_during_resync = false;
  bool window_alive_after_resync = false;
};

// What the other thread's close or drag brings to the window.
bool FromTheOtherThread(UINT message) {
  return message == WM_CLOSE || message == WM_SYSCOMMAND || message == DragRequestsQueuedMessage();
}

LRESULT CALLBACK HoldResync(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR ref_data) {
  auto& probe = *reinterpret_cast<ResyncProbe*>(ref_data);
  if (message == WM_FRAME_COMMAND && wParam == FRAME_CMD_SYNC_CONTENT && !probe.held) {
    probe.held = true;
    GetQueueStatus(QS_ALLINPUT);  // what is queued now is old news
    SetEvent(probe.go);
    // Waits without taking anything from the queue. The other thread ends
    // it; the limit only keeps a broken test from hanging, and shows.
    probe.arrived =
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 30000, probe.arrival) == WAIT_OBJECT_0;
    probe.inside_resync = true;
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    probe.inside_resync = false;
    probe.window_alive_after_resync = IsWindow(window) != FALSE;
    return result;
  }
  if (probe.inside_resync && FromTheOtherThread(message)) {
    probe.delivered_during_resync = true;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

// Finding out whether more commands are queued must not deliver what other
// threads send or post meanwhile: a close would destroy the window under the
// resync, a drag would run its whole move loop inside it.
TEST_F(FrameMoveLoopTest, AResyncDeliversNothingThatAnotherThreadSendsOrPosts) {
  struct Case {
    const char* what;
    DWORD arrival;
    std::function<void(HWND)> act;
  };
  const Case cases[] = {
      {"close", QS_SENDMESSAGE, [](HWND window) { SendMessageW(window, WM_CLOSE, 0, 0); }},
      {"drag through the table", QS_POSTMESSAGE, [](HWND) { frame_drag_app_window(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetFrameController();
    const HWND main_window = CreateMainWindow();
    CreateViewWindow(main_window);
    ResyncProbe probe;
    probe.arrival = c.arrival;
    probe.go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    constexpr UINT_PTR kProbeId = 0x6A02;
    SetWindowSubclass(main_window, HoldResync, kProbeId, reinterpret_cast<DWORD_PTR>(&probe));

    std::atomic<bool> acted{false};
    std::thread other([&] {
      WaitForSingleObject(probe.go, INFINITE);  // set by the resync, or below if it never came
      c.act(main_window);
      acted = true;
    });
    // Posted, as a sender who does not wait would; another command queued
    // behind it has the resync ask whether more are coming.
    PostMessageW(main_window, WM_FRAME_COMMAND, FRAME_CMD_SYNC_CONTENT, 0);
    PostMessageW(main_window, WM_FRAME_COMMAND, FRAME_CMD_SYNC_CONTENT, 0);
    const bool finished = PumpMessagesUntil([&] { return acted.load(); });
    SetEvent(probe.go);
    if (!finished && IsWindow(main_window)) DestroyWindow(main_window);  // lets a drag go
    other.join();
    PumpPendingMessages();
    CloseHandle(probe.go);
    ASSERT_TRUE(finished);

    EXPECT_TRUE(probe.held);
    EXPECT_TRUE(probe.arrived) << "the other thread's message never waited behind the resync";
    EXPECT_FALSE(probe.delivered_during_resync);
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

// A thread that waits for a drag keeps answering what other threads send to
// its own windows, as a thread blocked in SendMessage does, and is given
// nothing posted meanwhile. Here the window's thread sends to the caller's
// window as the move loop starts; left unanswered, the two would wait on
// each other for good.
TEST_F(FrameMoveLoopTest, ACallerOnAnotherThreadAnswersWhatIsSentToItWhileItWaits) {
  const HWND main_window = CreateMainWindow();
  ShowWindow(main_window, SW_SHOWNOACTIVATE);

  struct Caller {
    std::atomic<HWND> window{nullptr};
    std::atomic<bool> answered_a_send{false};
    std::atomic<bool> got_a_post_while_waiting{false};
    std::atomic<bool> waiting{false};
    std::atomic<bool> returned{false};
  };
  static Caller caller_state;
  caller_state.window = nullptr;
  caller_state.answered_a_send = false;
  caller_state.got_a_post_while_waiting = false;
  caller_state.waiting = false;
  caller_state.returned = false;
  constexpr UINT kPing = WM_APP + 51;
  constexpr UINT kPosted = WM_APP + 52;
  constexpr LRESULT kPong = 0x5E47;

  std::thread caller([&] {
    const UniqueWindow own = NewMessageOnlyWindow(
        L"OrvatTestDragCaller",
        [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
          if (message == kPing) {
            caller_state.answered_a_send = true;
            return kPong;
          }
          if (message == kPosted && caller_state.waiting)
            caller_state.got_a_post_while_waiting = true;
          return DefWindowProcW(window, message, wParam, lParam);
        });
    caller_state.window = own.get();
    PostMessageW(own.get(), kPosted, 0, 0);  // stays queued while the caller waits
    caller_state.waiting = true;
    frame_drag_app_window();
    caller_state.waiting = false;
    caller_state.returned = true;
  });
  ASSERT_TRUE(PumpMessagesUntil([&] { return caller_state.window.load() != nullptr; }));

  // As the loop starts on this thread, it sends to the caller's window; a
  // timeout, not a hang, is how a deaf caller shows.
  static DWORD_PTR pong;
  static bool ping_answered;
  pong = 0;
  ping_answered = false;
  static HWND callers_window;
  callers_window = caller_state.window;
  SetWindowSubclass(
      main_window,
      [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) -> LRESULT {
        if (message == WM_ENTERSIZEMOVE) {
          ping_answered =
              SendMessageTimeoutW(callers_window, kPing, 0, 0, SMTO_NORMAL, 30000, &pong) != 0;
        }
        return DefSubclassProc(window, message, wParam, lParam);
      },
      0x6A07, 0);
  {
    MoveLoopEnder ender(main_window, GetCurrentThreadId());
    const bool returned = PumpMessagesUntil([&] { return caller_state.returned.load(); }, 60000);
    EXPECT_TRUE(ender.saw_loop());
    if (!returned) DestroyWindow(main_window);  // releases the caller
    caller.join();
    EXPECT_TRUE(returned);
  }
  EXPECT_TRUE(ping_answered) << "the send to the waiting caller's window was not answered";
  EXPECT_EQ(pong, static_cast<DWORD_PTR>(kPong));
  EXPECT_TRUE(caller_state.answered_a_send);
  EXPECT_FALSE(caller_state.got_a_post_while_waiting) << "a posted message was delivered mid-wait";
}

// The second of two captured main windows (one made before the view, as the
// hook allows) keeps its drags and resyncs when the first goes: what a
// window remembers goes with that window.
TEST_F(FrameMoveLoopTest, AnotherMainWindowGoingLeavesTheDragsAndResyncsOfTheOneThatStays) {
  const HWND first = CreateMainWindow();
  const HWND second = CreateMainWindow();
  ShowWindow(second, SW_SHOWNOACTIVATE);
  CreateViewWindow(second);
  ASSERT_EQ(frameState.mainWindow.load(), second);
  ASSERT_TRUE(HasMainProcedure(first));

  // The first window's resync is put off behind another command, and the
  // window goes before it runs.
  PostMessageW(first, WM_FRAME_COMMAND, FRAME_CMD_SYNC_CONTENT, 0);
  PostMessageW(first, WM_FRAME_COMMAND, 0x77, 0);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, first, WM_FRAME_COMMAND, WM_FRAME_COMMAND, PM_REMOVE));
  DispatchMessageW(&message);
  DestroyWindow(first);
  PumpPendingMessages();

  SetClientSize(second, 320, 240);
  PumpPendingMessages();
  Recorder().Flush();
  PostMessageW(second, WM_FRAME_COMMAND, FRAME_CMD_SYNC_CONTENT, 0);
  PostMessageW(second, WM_FRAME_COMMAND, 0x77, 0);
  PumpPendingMessages();
  EXPECT_TRUE(SequenceIs({ViewSized(321, 241), ViewSized(320, 240)}))
      << "the second window's resync waited for the first one's";

  std::atomic<bool> returned{false};
  {
    MoveLoopEnder ender(second, GetCurrentThreadId());
    std::thread caller([&] {
      EXPECT_EQ(frame_drag_app_window(), 1);
      returned = true;
    });
    PumpMessagesUntil([&] { return returned.load(); });
    caller.join();
    EXPECT_TRUE(ender.saw_loop()) << "the second window's drag ran no loop";
  }
}

// A system command that only joins the running loop still ends the
// minimise flag, as every system command does.
TEST_F(FrameMoveLoopTest, AMoveThatJoinsTheRunningLoopEndsTheMinimiseFlag) {
  const HWND main_window = CreateMainWindow();
  ShowWindow(main_window, SW_SHOWNOACTIVATE);
  ActionWindow actions;
  LRESULT joined_result = -1;
  int32_t minimizing_after = -1;
  bool drag_returned = false;
  actions.Post([&] {
    SendMessageW(main_window, WM_SYSCOMMAND, kMoveByCaption, 0);
    drag_returned = true;
  });
  actions.Post([&] {
    frameState.minimizing = 1;  // as inside a minimise that sent this move
    joined_result = SendMessageW(main_window, WM_SYSCOMMAND, SC_SIZE | WMSZ_RIGHT, 0);
    minimizing_after = frameState.minimizing;
    PostMessageW(main_window, WM_LBUTTONUP, 0, 0);
  });
  ASSERT_TRUE(PumpMessagesUntil([&] { return drag_returned; }));
  EXPECT_EQ(joined_result, 0);
  EXPECT_EQ(minimizing_after, 0);
}

// Where the controller's procedure is not in the window's chain (its
// subclass could not be set), a drag from another thread does what the
// plain system command would: it runs the loop, and returns after it.
TEST_F(FrameMoveLoopTest, WithoutTheControllersProcedureADragFromAnotherThreadStillRunsTheLoop) {
  const HWND main_window = CreateMainWindow();
  ShowWindow(main_window, SW_SHOWNOACTIVATE);
  // What a failed SetWindowSubclass leaves: the window known, nothing of
  // the controller in its chain.
  ASSERT_TRUE(RemoveWindowSubclass(main_window, FrameMainWindowProc, kFrameSubclassId));
  ForgetWindowDrags(main_window);
  ASSERT_EQ(frameState.mainWindow.load(), main_window);

  std::atomic<bool> returned{false};
  std::atomic<int> result{-1};
  {
    MoveLoopEnder ender(main_window, GetCurrentThreadId());
    std::thread caller([&] {
      result = frame_drag_app_window();
      returned = true;
    });
    PumpMessagesUntil([&] { return returned.load(); });
    caller.join();
    EXPECT_TRUE(ender.saw_loop()) << "the drag returned true without a loop";
  }
  EXPECT_EQ(result.load(), 1);
}

// Copies of the window's drag request from another process, posted or sent,
// with any parameters, answer nobody early and start nothing nobody here
// asked for: the request names no caller, and only the posted one that this
// process made takes the queue.
TEST_F(FrameMoveLoopTest, CopiesOfTheDragRequestFromAnotherProcessReleaseNobody) {
  // The loops run while the button is down, as a user's drag does, and end
  // at the button-up each release posts.
  const HeldLeftButton button;
  ASSERT_TRUE(HeldLeftButton::Down());
  const HWND main_window = CreateMainWindow();
  ShowWindow(main_window, SW_SHOWNOACTIVATE);
  LoopCount loops;
  CountLoops(main_window, &loops);
  ActionWindow actions;

  const auto copies_from_another_process = [main_window] {
    wchar_t window[32];
    swprintf(window, 32, L"%llx",
             static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(main_window)));
    std::wstring arguments = std::wstring(window) + L" --message=OrvatFrameDragRequestsQueued";
    for (int number = 0; number < 8; ++number) {
      wchar_t delivery[32];
      swprintf(delivery, 32, L" b%x:%x", number, number);
      arguments += delivery;
    }
    return RunProcess(ExecutableFolder() + L"frame_foreign_sender.exe", arguments);
  };

  // With nobody asking, no loop starts.
  ProcessOutcome idle;
  std::atomic<bool> idle_done{false};
  std::thread idle_sender([&] {
    idle = copies_from_another_process();
    idle_done = true;
  });
  PumpMessagesUntil([&] { return idle_done.load(); }, 60000);
  idle_sender.join();
  PumpPendingMessages();
  EXPECT_EQ(idle.exit_code, 0u) << idle.err;
  EXPECT_EQ(loops.entered, 0) << "a copy started a loop nobody asked for";

  // A caller joins a running loop; the copies come before or after its own
  // request is taken, and either way it waits for the loop's end.
  std::atomic<bool> caller_returned{false};
  std::atomic<bool> returned_before_release{false};
  std::atomic<bool> released{false};
  ProcessOutcome during;
  bool drag_returned = false;
  std::thread caller;
  std::thread copier;
  actions.Post([&] {
    SendMessageW(main_window, WM_SYSCOMMAND, kMoveByCaption, 0);
    drag_returned = true;
  });
  actions.Post([&] {
    caller = std::thread([&] {
      frame_drag_app_window();
      returned_before_release = !released.load();
      caller_returned = true;
    });
    copier = std::thread([&] {
      during = copies_from_another_process();
      // Behind everything the copies posted, in this thread's queue.
      actions.Post([&] {
        released = true;
        PostMessageW(main_window, WM_LBUTTONUP, 0, 0);
      });
    });
  });
  const bool finished =
      PumpMessagesUntil([&] { return drag_returned && caller_returned.load(); }, 60000);
  if (!finished) DestroyWindow(main_window);  // lets the caller go
  caller.join();
  copier.join();
  ASSERT_TRUE(finished);
  EXPECT_EQ(during.exit_code, 0u) << during.err;
  EXPECT_FALSE(returned_before_release) << "a copy released a waiting caller";
  EXPECT_EQ(loops.entered, 1);
}


// Waits, without a clock of its own beyond the patience that keeps a broken
// program from hanging the test, until `condition` holds.
template <typename Condition>
bool WaitUpTo(DWORD patience_ms, Condition condition) {
  const ULONGLONG until = GetTickCount64() + patience_ms;
  while (!condition()) {
    if (GetTickCount64() > until) return false;
    Sleep(2);
  }
  return true;
}

// Counts the moves that reach the window as its system command, from in
// front of every procedure: each drag the window takes arrives so, one that
// joins a running loop too.
void CountMoves(HWND window, std::atomic<int>* moves) {
  SetWindowSubclass(
      window,
      [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
         DWORD_PTR ref_data) -> LRESULT {
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MOVE) {
          ++*reinterpret_cast<std::atomic<int>*>(ref_data);
        }
        return DefSubclassProc(window, message, wParam, lParam);
      },
      0x6A06, reinterpret_cast<DWORD_PTR>(moves));
}

std::wstring HexOfWindow(HWND window) {
  wchar_t text[32];
  swprintf(text, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(window)));
  return text;
}

// The system's move loop may run inside a move command that another thread
// or program sent; everything the loop dispatches then runs inside that
// send, the window's own posted drag request too. A drag asked for
// meanwhile, on the window's thread (as the channel asks) or from another
// thread (the table's slot), joins that loop, is answered once it has
// ended, and leaves the window ready to run the next drag.
TEST_F(FrameMoveLoopTest, DragsAskedForWhileALoopRunsInsideAnotherSendJoinIt) {
  struct Case {
    const char* what;
    bool from_another_process;
  };
  const Case cases[] = {
      {"loop started by a send from another thread", false},
      {"loop started by a send from another process", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetFrameController();
    const HeldLeftButton button;
    ASSERT_TRUE(HeldLeftButton::Down());
    const HWND main_window = CreateMainWindow();
    ShowWindow(main_window, SW_SHOWNOACTIVATE);
    LoopCount loops;
    CountLoops(main_window, &loops);
    std::atomic<int> moves{0};
    CountMoves(main_window, &moves);
    ActionWindow actions;
    const DWORD ui_thread = GetCurrentThreadId();

    std::atomic<bool> loop_returned{false};
    std::thread loop_sender([&] {
      if (c.from_another_process) {
        RunProcess(ExecutableFolder() + L"frame_foreign_sender.exe",
                   HexOfWindow(main_window) + L" --message=#112 sf012:0", 60000);
      } else {
        SendMessageW(main_window, WM_SYSCOMMAND, kMoveByCaption, 0);
      }
      loop_returned = true;
    });

    std::atomic<bool> channel_answered{false};
    std::atomic<bool> channel_dragged{false};
    std::atomic<bool> table_returned{false};
    std::atomic<int> table_result{-1};
    bool loop_seen = false;
    bool both_taken = false;
    bool answered_while_loop_ran = false;
    std::thread table_caller;
    std::thread watcher([&] {
      loop_seen = WaitUpTo(20000, [&] { return InMoveLoop(ui_thread); });
      if (loop_seen) {
        // On the window's thread, from a message the loop dispatches.
        actions.Post([&] {
          RequestMainWindowDrag([&](bool dragged) {
            channel_dragged = dragged;
            channel_answered = true;
          });
        });
        if (WaitUpTo(10000, [&] { return moves >= 2; })) {
          table_caller = std::thread([&] {
            table_result = frame_drag_app_window();
            table_returned = true;
          });
          both_taken = WaitUpTo(10000, [&] { return moves >= 3; });
        }
        answered_while_loop_ran = channel_answered || table_returned;
      }
      PostMessageW(main_window, WM_LBUTTONUP, 0, 0);
    });
    const bool answered = PumpMessagesUntil(
        [&] { return loop_returned && channel_answered && table_returned; }, 30000);
    watcher.join();
    if (!answered) DestroyWindow(main_window);  // lets whoever waits go
    PumpMessagesUntil([&] { return loop_returned.load(); }, 30000);
    loop_sender.join();
    if (table_caller.joinable()) table_caller.join();
    PumpPendingMessages();

    ASSERT_TRUE(loop_seen) << "the sent move command ran no loop";
    EXPECT_TRUE(both_taken) << "a drag asked for while the loop ran was never taken";
    EXPECT_FALSE(answered_while_loop_ran) << "a drag was answered while the loop still ran";
    ASSERT_TRUE(answered) << "a drag asked for while the loop ran was left waiting";
    EXPECT_TRUE(channel_dragged);
    EXPECT_EQ(table_result.load(), 1);
    EXPECT_EQ(loops.entered, 1) << "a drag nested a loop of its own";

    // Nothing is left stuck: the next drag runs its own loop and returns.
    std::atomic<bool> next_returned{false};
    {
      MoveLoopEnder ender(main_window, ui_thread);
      std::thread next([&] {
        frame_drag_app_window();
        next_returned = true;
      });
      const bool returned = PumpMessagesUntil([&] { return next_returned.load(); }, 30000);
      if (!returned) DestroyWindow(main_window);
      next.join();
      EXPECT_TRUE(returned) << "the next drag was left waiting";
      EXPECT_TRUE(ender.saw_loop());
    }
    PumpPendingMessages();
    EXPECT_EQ(loops.entered, 2);
  }
}

// A copy of the drag request that is sent, from this thread or another, is
// refused, even while a request of this process waits; the posted one then
// takes it. No loop runs inside the sender's wait.
TEST_F(FrameMoveLoopTest, ASentCopyOfTheDragRequestIsRefusedAndThePostedOneTakesTheQueue) {
  struct Case {
    const char* what;
    bool from_another_thread;
  };
  const Case cases[] = {{"sent from the window's own thread", false},
                        {"sent from another thread", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetFrameController();
    const HWND main_window = CreateMainWindow();
    // Hidden: a move command that got through would run no loop, and the
    // count shows it.
    std::atomic<int> moves{0};
    CountMoves(main_window, &moves);
    bool answered = false;
    RequestMainWindowDrag([&](bool) { answered = true; });
    if (c.from_another_thread) {
      std::atomic<bool> returned{false};
      std::thread sender([&] {
        SendMessageW(main_window, DragRequestsQueuedMessage(), 0, 0);
        returned = true;
      });
      // Only what is sent is served here; the posted request stays queued.
      while (!returned) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      }
      sender.join();
    } else {
      SendMessageW(main_window, DragRequestsQueuedMessage(), 0, 0);
    }
    EXPECT_EQ(moves.load(), 0) << "a sent copy took the queue";
    EXPECT_FALSE(answered);
    EXPECT_TRUE(PumpMessagesUntil([&] { return answered; }));
    EXPECT_EQ(moves.load(), 1);
  }
}

// A subclass set in front of the controller's may answer WM_DESTROY itself.
// Whoever asked for a drag is then answered at WM_NCDESTROY, as at
// WM_DESTROY: the table's caller on another thread with true, the channel's
// with success. Here both are still queued when the window goes.
TEST_F(FrameMoveLoopTest, ADestructionAnsweredInFrontOfTheControllerStillAnswersEveryone) {
  const HWND main_window = CreateMainWindow();
  SetWindowSubclass(
      main_window,
      [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
         DWORD_PTR) -> LRESULT {
        if (message == WM_DESTROY) return 0;
        return DefSubclassProc(window, message, wParam, lParam);
      },
      0x6A07, 0);

  auto table_returned = std::make_shared<std::atomic<bool>>(false);
  auto table_result = std::make_shared<std::atomic<int>>(-1);
  std::thread table_caller([table_returned, table_result] {
    *table_result = frame_drag_app_window();
    *table_returned = true;
  });
  // Its request is queued once the window's message is: this thread takes
  // nothing from its queue until the window has gone.
  MSG queued;
  const UINT drag_message = DragRequestsQueuedMessage();
  const bool request_queued = WaitUpTo(10000, [&] {
    return PeekMessageW(&queued, main_window, drag_message, drag_message, PM_NOREMOVE) != FALSE;
  });
  bool channel_answered = false;
  bool channel_dragged = false;
  RequestMainWindowDrag([&](bool dragged) {
    channel_dragged = dragged;
    channel_answered = true;
  });
  DestroyWindow(main_window);
  const bool table_answered = PumpMessagesUntil([&] { return table_returned->load(); }, 10000);
  if (table_answered) {
    table_caller.join();
  } else {
    table_caller.detach();  // nobody is left to answer it
  }
  PumpPendingMessages();
  ASSERT_TRUE(request_queued);
  EXPECT_TRUE(table_answered) << "the table's caller was left waiting";
  EXPECT_EQ(table_result->load(), 1);
  EXPECT_TRUE(channel_answered) << "the channel's caller was left waiting";
  EXPECT_TRUE(channel_dragged);
}

}  // namespace

}  // namespace orvat::test
