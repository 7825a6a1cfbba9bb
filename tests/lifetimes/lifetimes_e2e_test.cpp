// orvat.exe when things end or re-enter at the wrong moment: a close while a
// drag's move loop runs, however it arrives, a drag asked for as the window
// goes, a second drag during the first, a drag or a window's destruction
// that a plugin's delegate answers itself, a resync while minimised, a flood
// of commands from another process before a close. The stand-in engine runs
// strict, and ends the process with a "flutter_windows:" line if the host
// touches anything it has destroyed, or destroys it from inside the engine's
// own call; so a clean exit 0 means none of that happened.
#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "e2e_report.h"
#include "hex.h"
#include "process_runner.h"

namespace orvat::test {

namespace {

// A hang is what these tests look for; this only bounds the wait for one.
constexpr DWORD kRunTimeoutMs = 40000;

const std::string kSuccessWithNull = HexOf(std::string("\x00\x00", 2));

// Where the engine runs the app's calls of the frame controller's table: on
// the app's own thread, or on the UI thread inside the engine's own task, as
// an engine that runs the app's code on the platform's thread does.
enum class AppCode { kOnItsOwnThread, kOnTheUiThread };
constexpr AppCode kEitherWay[] = {AppCode::kOnItsOwnThread, AppCode::kOnTheUiThread};

const char* NameOf(AppCode where) {
  return where == AppCode::kOnTheUiThread ? "app code on the UI thread"
                                          : "app code on its own thread";
}

// The stand-in engine as strict as a real one may be: its teardown waits
// for the app's thread hearing nothing sent to its own, and being destroyed
// from inside its own call into the host is misuse. Set in this process for
// orvat.exe to inherit: the registration gives this process the variable
// already, and an entry of the same name handed to RunProcess comes after
// it, where it is not the one read.
const wchar_t* StrictEngine(AppCode where) {
  return where == AppCode::kOnTheUiThread
             ? L"deaf-teardown,no-destroy-in-callback,app-calls-on-ui-thread"
             : L"deaf-teardown,no-destroy-in-callback";
}

ProcessOutcome RunScenario(const std::wstring& arguments,
                           const std::wstring& testbed = L"lifetimes",
                           AppCode where = AppCode::kOnItsOwnThread) {
  SetEnvironmentVariableW(L"ORVAT_ENGINE_STANDIN_STRICT", StrictEngine(where));
  return RunProcess(e2e::Testbed(testbed), arguments, kRunTimeoutMs);
}

void ExpectCleanExit(const ProcessOutcome& outcome) {
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timed_out) << "orvat.exe did not exit\n" << outcome.out << outcome.err;
  EXPECT_EQ(outcome.exit_code, 0u) << outcome.err;
  EXPECT_EQ(outcome.err.find("flutter_windows:"), std::string::npos) << outcome.err;
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "WATCHER_STARTED"), "1");
}

// The drag was pressed inside the view, which took the capture; the loop ran
// with the capture taken back from it on the UI thread.
void ExpectTheViewsCaptureTakenBack(const ProcessOutcome& outcome) {
  ASSERT_EQ(e2e::ReportedOnce(outcome.out, "VIEW_CAPTURED"), "1") << "the press missed the view";
  ASSERT_EQ(e2e::ReportedOnce(outcome.out, "LOOP_SEEN"), "1") << "the drag's loop never ran";
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "CAPTURE_IN_LOOP"), "main");
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "LOOPS_WITH_VIEW_CAPTURE"), "0")
      << "a loop started with the view still holding the capture";
}

// Milliseconds from the close to the process's end, as the app and the exit
// watcher saw them; printed, not asserted.
double CloseToExitMs(const ProcessOutcome& outcome) {
  const double closed = std::stod(e2e::ReportedOnce(outcome.out, "CLOSE_POSTED_AT"));
  const double exited = std::stod(e2e::ReportedOnce(outcome.out, "EXITED_AT"));
  return exited - closed;
}

TEST(ClosingDuringADrag, EndsTheProcessWithoutTouchingTheEngineItEnded) {
  struct Case {
    const wchar_t* scenario;
    const char* result_key;
    std::string result;   // how the drag's caller was answered
    bool closer_reports;  // another process closes, and says when it was answered
  };
  const Case cases[] = {
      // Answered as the window goes, while the engine still listens: the
      // drag is over.
      {L"close-during-channel-drag", "DRAG", "replied " + kSuccessWithNull, false},
      {L"sent-close-during-channel-drag", "DRAG", "replied " + kSuccessWithNull, false},
      {L"close-during-table-drag", "TABLE_DRAG", "1", false},
      {L"sent-close-during-table-drag", "TABLE_DRAG", "1", false},
      {L"foreign-close-during-table-drag", "TABLE_DRAG", "1", true},
  };
  for (const AppCode where : kEitherWay) {
  SCOPED_TRACE(NameOf(where));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.scenario, c.scenario + wcslen(c.scenario)));
    const ProcessOutcome outcome = RunScenario(c.scenario, L"lifetimes", where);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(outcome));
    ASSERT_EQ(e2e::ReportedOnce(outcome.out, "VISIBLE"), "1");
    ASSERT_NO_FATAL_FAILURE(ExpectTheViewsCaptureTakenBack(outcome));
    EXPECT_EQ(e2e::ReportedOnce(outcome.out, c.result_key), c.result);
    if (c.closer_reports) {
      EXPECT_EQ(e2e::ReportedOnce(outcome.out, "CLOSE_ANSWERED"), "1");
    }
    if (std::string(c.result_key) == "TABLE_DRAG") {
      // The engine's teardown waits for the app's thread, the one in the
      // drag, without a limit and deaf to what is sent: an exit at all means
      // the host answered the drag before that wait, as the window went.
      // Asked for past WM_DESTROY: answered at once, the drag being over.
      EXPECT_EQ(e2e::ReportedOnce(outcome.out, "LATE_TABLE_DRAG"), "1");
    }
    std::cout << "close to exit: " << CloseToExitMs(outcome) << " ms\n";
  }
  }
}

// On the app's thread the table's caller waits for the loop it joined. On
// the UI thread, where the loop is below it on its own stack, it joins and
// returns at once, as the exported interface promises there; when the app
// hears of that return is then a race with the release, and not checked.
TEST(ASecondDrag, JoinsTheRunningLoopAndEveryCallerIsAnsweredInOrder) {
  for (const AppCode where : kEitherWay) {
  SCOPED_TRACE(NameOf(where));
  const bool table_waits = where == AppCode::kOnItsOwnThread;
  const ProcessOutcome outcome = RunScenario(L"second-drag", L"lifetimes", where);
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(outcome));
  ASSERT_EQ(e2e::ReportedOnce(outcome.out, "VISIBLE"), "1");
  ASSERT_EQ(e2e::ReportedOnce(outcome.out, "BUTTON_DOWN"), "1") << "the drag's button is not held";
  ASSERT_NO_FATAL_FAILURE(ExpectTheViewsCaptureTakenBack(outcome));
  ASSERT_EQ(e2e::ReportedOnce(outcome.out, "SECOND_DELIVERED"), "1");
  ASSERT_EQ(e2e::ReportedOnce(outcome.out, "TABLE_DRAG_DELIVERED"), "1");
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "MOVE_LOOPS"), "1");
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "CHANNEL_ANSWERED_BEFORE_RELEASE"), "0")
      << "a caller was answered while the loop still ran";
  if (table_waits) {
    EXPECT_EQ(e2e::ReportedOnce(outcome.out, "TABLE_RETURNED_BEFORE_RELEASE"), "0")
        << "the table's caller was answered while the loop still ran";
  }
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "EXTRA_RELEASE"), "<missing>")
      << "one release did not end the drag: a second loop ran inside the first";
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "FIRST"), "replied " + kSuccessWithNull);
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "SECOND"), "replied " + kSuccessWithNull);
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "TABLE_DRAG"), "1");
  // The channel's callers in the order they asked, the first one first...
  const std::vector<std::string> answers = e2e::Reported(outcome.out, "ANSWER");
  ASSERT_EQ(answers.size(), 2u) << outcome.out;
  EXPECT_NE(answers[0].find(HexOf("first")), std::string::npos) << answers[0];
  EXPECT_NE(answers[1].find(HexOf("second")), std::string::npos) << answers[1];
  // ...and the table's caller, who asked last, after both.
  if (table_waits) {
    EXPECT_EQ(e2e::ReportedOnce(outcome.out, "ANSWERS_WHEN_TABLE_RETURNED"), "2");
  }
  }
}

// The window's move loop runs inside a move command that another thread or
// process sent: everything it dispatches runs inside that send, the
// window's own request for the drags asked meanwhile too. They join the loop,
// are answered when it ends, and the next drag runs a loop of its own.
TEST(DragsAskedForWhileALoopRunsInsideAnotherSend, JoinItAndLeaveNothingStuck) {
  for (const AppCode where : kEitherWay) {
    SCOPED_TRACE(NameOf(where));
    for (const wchar_t* from : {L"thread", L"process"}) {
      SCOPED_TRACE(testing::Message() << "sent from another "
                                      << std::string(from, from + wcslen(from)));
      const ProcessOutcome outcome =
          RunScenario(std::wstring(L"drags-inside-a-sent-move ") + from, L"lifetimes", where);
      ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(outcome));
      ASSERT_EQ(e2e::ReportedOnce(outcome.out, "LOOP_SEEN"), "1") << "the sent move ran no loop";
      EXPECT_EQ(e2e::ReportedOnce(outcome.out, "JOINERS_TAKEN"), "1")
          << "a drag asked for while the loop ran was never taken";
      EXPECT_EQ(e2e::ReportedOnce(outcome.out, "CHANNEL_ANSWERED_WHILE_LOOP_RAN"), "0");
      EXPECT_EQ(e2e::ReportedOnce(outcome.out, "JOINERS_ANSWERED"), "1")
          << "a drag asked for while the loop ran was left waiting";
      EXPECT_EQ(e2e::ReportedOnce(outcome.out, "CHANNEL"), "replied " + kSuccessWithNull);
      EXPECT_EQ(e2e::ReportedOnce(outcome.out, "TABLE_DRAG"), "1");
      EXPECT_EQ(e2e::ReportedOnce(outcome.out, "NEXT"), "replied " + kSuccessWithNull);
      EXPECT_EQ(e2e::ReportedOnce(outcome.out, "MOVE_LOOPS"), "2");
    }
  }
}

TEST(ADelegateThatAnswersTheWindowsDestruction, DoesNotKeepTheProcessFromEnding) {
  const ProcessOutcome outcome = RunScenario(L"close", L"lifetimes_destroy_answered");
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(outcome));
}

// A plugin's subclass in front of the window's procedures answers
// WM_DESTROY itself, so nothing behind it hears of the window's end before
// WM_NCDESTROY: the drag's caller is answered then, and the host still tears
// down and ends.
TEST(ASubclassThatAnswersTheWindowsDestruction, StillAnswersTheDragsCallerAndEndsTheProcess) {
  struct Case {
    const wchar_t* scenario;
    const char* result_key;
    std::string result;
  };
  const Case cases[] = {
      {L"close-during-channel-drag", "DRAG", "replied " + kSuccessWithNull},
      {L"close-during-table-drag", "TABLE_DRAG", "1"},
  };
  for (const AppCode where : kEitherWay) {
  SCOPED_TRACE(NameOf(where));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.scenario, c.scenario + wcslen(c.scenario)));
    const ProcessOutcome outcome =
        RunScenario(c.scenario, L"lifetimes_subclass_answers_destroy", where);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(outcome));
    ASSERT_EQ(e2e::ReportedOnce(outcome.out, "LOOP_SEEN"), "1") << "the drag's loop never ran";
    EXPECT_EQ(e2e::ReportedOnce(outcome.out, c.result_key), c.result);
  }
  }
}

// Plugins that call back from inside the engine's calls: a handler that runs
// a message loop of its own (a file dialog is modal) while the window is
// closed, a handler that destroys the window, a delegate that destroys it.
// The engine is never destroyed inside its own call (the strict engine ends
// the process if it is), the handler's answer still reaches the app, and the
// process ends with 0.
TEST(APluginThatCallsBack, DoesNotHaveTheEngineDestroyedUnderItsCall) {
  struct Case {
    const wchar_t* testbed;
    const wchar_t* scenario;
    bool answers_the_app;
  };
  const Case cases[] = {
      {L"lifetimes_handler_calls_back", L"callback-nested-loop", true},
      {L"lifetimes_handler_calls_back", L"callback-destroy", true},
      {L"lifetimes_delegate_destroys", L"close", false},
  };
  const std::string kDone = "replied " + HexOf(std::string("done"));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.scenario, c.scenario + wcslen(c.scenario)));
    const ProcessOutcome outcome = RunScenario(c.scenario, c.testbed);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(outcome));
    if (c.answers_the_app) {
      EXPECT_EQ(e2e::ReportedOnce(outcome.out, "CALLBACK"), kDone);
    }
  }
}

TEST(ADelegateThatAnswersTheMoveItself, DoesNotLeaveATableDragWaiting) {
  for (const AppCode where : kEitherWay) {
    SCOPED_TRACE(NameOf(where));
    const ProcessOutcome outcome =
        RunScenario(L"table-drag-past-a-delegate", L"lifetimes_move_answered", where);
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(outcome));
    ASSERT_EQ(e2e::ReportedOnce(outcome.out, "VISIBLE"), "1");
    EXPECT_EQ(e2e::ReportedOnce(outcome.out, "TABLE_DRAG_RETURNED"), "1");
  }
}

TEST(ResyncWhileMinimised, KeepsTheViewsSizeUntilTheWindowIsRestored) {
  const ProcessOutcome outcome = RunScenario(L"sync-while-minimised");
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(outcome));
  ASSERT_EQ(e2e::ReportedOnce(outcome.out, "ICONIC"), "1");
  const std::string shown = e2e::ReportedOnce(outcome.out, "VIEW_SHOWN");
  ASSERT_NE(shown, "0x0");
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "VIEW_MINIMISED"), shown);
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "VIEW_AFTER_SYNC"), shown);
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "VIEW_RESTORED"),
            e2e::ReportedOnce(outcome.out, "CLIENT_RESTORED"));
}

// The close comes behind 10,000 commands and the flood goes on until the
// window is gone, so the loop still has commands queued when it ends: it must
// end anyway, within the run's bound, rather than serve a flood that never
// stops.
TEST(AFloodOfCommandsFromAnotherProcess, DoesNotKeepACloseWaiting) {
  const ProcessOutcome outcome = RunScenario(L"flood 10000");
  ASSERT_NO_FATAL_FAILURE(ExpectCleanExit(outcome));
  ASSERT_EQ(e2e::ReportedOnce(outcome.out, "POSTER_STARTED"), "1");
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "POSTED"), "10000");
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "FLOOD_ENDED"), "window-gone")
      << "the flood stopped before the window went\n"
      << outcome.out;
  EXPECT_GT(std::stoi(e2e::ReportedOnce(outcome.out, "POSTED_AFTER_CLOSE")), 0)
      << "nothing was posted while the close waited";
  std::cout << "close to exit after 10,000 commands and a flood that went on: "
            << CloseToExitMs(outcome) << " ms\n";
}

}  // namespace

}  // namespace orvat::test
