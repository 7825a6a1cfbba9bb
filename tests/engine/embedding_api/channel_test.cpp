// Channel messages between the app (on its own thread) and the host (on the
// window thread), both ways, and the records the app can read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hex.h"
#include "app_test.h"
#include "probe_protocol.h"

namespace orvat::test {
namespace {

using AppMessages = AppTest;
using HostMessages = AppTest;
using EntryArguments = AppTest;
using Records = AppTest;
using AppCodeAsEngine = AppTest;

// The app waits in its send on its own thread while the handler runs here from the loop. What
// happens on the app's side is seen only through its notes, so its thread ids are compared as
// text.
TEST_F(AppMessages, ReachTheHandlerFromTheLoopAndTheReplyReachesTheAppThread) {
  ASSERT_NO_FATAL_FAILURE(Start({"echo"}));
  RecordingHandler echo([](FlutterDesktopMessengerRef messenger, const ChannelCall& call) {
    EXPECT_TRUE(SendResponse(messenger, call.handle, "pong"));
  });
  // The app is already running, but its message is delivered only when this thread pumps, so a
  // handler installed before the first pump is in time.
  echo.InstallOn(messenger_, probe::kEchoChannel);
  ASSERT_TRUE(PumpUntilNote("done"));

  ASSERT_EQ(echo.calls().size(), 1u);
  const ChannelCall& call = echo.calls()[0];
  EXPECT_EQ(call.thread, window_thread_);
  EXPECT_TRUE(call.inside_dispatch) << "delivered outside DispatchMessage, not through the loop";
  EXPECT_EQ(call.channel, probe::kEchoChannel);
  EXPECT_EQ(call.data, "ping");

  // Find gives a position, so 0 is a hit and only a negative result means the note is missing.
  EXPECT_GE(Notes::Find("echo 0 pong"), 0);
  const std::vector<std::string> entry = Notes::WithPrefix("entry-thread ");
  const std::vector<std::string> after = Notes::WithPrefix("after-send-thread ");
  ASSERT_EQ(entry.size(), 1u);
  ASSERT_EQ(after.size(), 1u);
  // The app goes on after the reply on the thread it started on, which is not the window thread.
  EXPECT_EQ(after[0], entry[0]);
  EXPECT_NE(entry[0], std::to_string(window_thread_));
}

TEST_F(AppMessages, WithoutAHandlerAreAnsweredEmpty) {
  ASSERT_NO_FATAL_FAILURE(Start({"nobody"}));
  // That "done" comes at all shows that the send returned without anybody answering it.
  ASSERT_TRUE(PumpUntilNote("done"));
  EXPECT_GE(Notes::Find("nobody 0 0"), 0);
}

TEST_F(AppMessages, MayBeAnsweredLaterFromTheLoop) {
  ASSERT_NO_FATAL_FAILURE(Start({"later"}));
  RecordingHandler later;
  later.InstallOn(messenger_, probe::kLaterChannel);
  ASSERT_TRUE(PumpMessagesUntil([&] { return !later.calls().empty(); }));
  // Not answered inside the handler: the app keeps waiting, and hears the
  // answer given now as the only one.
  EXPECT_TRUE(Notes::WithPrefix("later ").empty());
  EXPECT_TRUE(SendResponse(messenger_, later.calls()[0].handle, "in good time"));
  ASSERT_TRUE(PumpUntilNote("done"));
  EXPECT_EQ(Notes::WithPrefix("later "), std::vector<std::string>{"0 in good time"});
}

// The message is lent to the handler for its call only, as a real engine
// reuses its buffer: a handler that kept the pointers and reads them after
// returning reads overwritten bytes, not the message.
TEST_F(AppMessages, AreOverwrittenOnceTheHandlerHasReturned) {
  ASSERT_NO_FATAL_FAILURE(Start({"later"}));
  struct Kept {
    const char* channel = nullptr;
    const uint8_t* data = nullptr;
    size_t size = 0;
    const FlutterDesktopMessageResponseHandle* handle = nullptr;
    std::string read_inside;
  } kept;
  FlutterDesktopMessengerSetCallback(
      messenger_, probe::kLaterChannel,
      [](FlutterDesktopMessengerRef, const FlutterDesktopMessage* message, void* user_data) {
        auto& kept = *static_cast<Kept*>(user_data);
        kept.channel = message->channel;
        kept.data = message->message;
        kept.size = message->message_size;
        kept.handle = message->response_handle;
        kept.read_inside.assign(reinterpret_cast<const char*>(message->message),
                                message->message_size);
      },
      &kept);
  ASSERT_TRUE(PumpMessagesUntil([&] { return kept.handle != nullptr; }));
  EXPECT_EQ(kept.read_inside, "take your time");
  // Still unanswered, so the engine holds the message: the pointers lead to
  // its overwritten copy.
  ASSERT_EQ(kept.size, kept.read_inside.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.data), kept.size),
            std::string(kept.size, '\xDD'));
  EXPECT_EQ(std::string(kept.channel), std::string(std::strlen(probe::kLaterChannel), '#'));
  EXPECT_TRUE(SendResponse(messenger_, kept.handle, "fine"));
  ASSERT_TRUE(PumpUntilNote("done"));
  EXPECT_GE(Notes::Find("later 0 fine"), 0);
}

TEST_F(AppMessages, TheResponseReachesTheAppOnce) {
  ASSERT_NO_FATAL_FAILURE(Start({"twice"}));
  std::vector<bool> accepted;
  // Notes each response made, so the single `true` below shows both that the handler ran once and
  // that its answer was accepted.
  RecordingHandler twice([&](FlutterDesktopMessengerRef messenger, const ChannelCall& call) {
    accepted.push_back(SendResponse(messenger, call.handle, "first"));
  });
  twice.InstallOn(messenger_, probe::kTwiceChannel);
  // The app sends to this channel too, so its note below shows that the app carried on normally
  // after the first reply.
  RecordingHandler echo([](FlutterDesktopMessengerRef messenger, const ChannelCall& call) {
    SendResponse(messenger, call.handle, "pong");
  });
  echo.InstallOn(messenger_, probe::kEchoChannel);
  ASSERT_TRUE(PumpUntilNote("done"));

  EXPECT_EQ(accepted, (std::vector<bool>{true}));
  EXPECT_GE(Notes::Find("twice 0 first"), 0);
  // A second answer, or one with a handle that is null or never handed out,
  // ends the process (misuse_test.cpp).
  EXPECT_GE(Notes::Find("echo 0 pong"), 0);
}

TEST_F(HostMessages, ReachTheAppAndItsFirstReplyComesBackFromTheLoop) {
  ASSERT_NO_FATAL_FAILURE(Start({"answer"}));
  RecordingHandler echo([](FlutterDesktopMessengerRef messenger, const ChannelCall& call) {
    SendResponse(messenger, call.handle, "pong");
  });
  echo.InstallOn(messenger_, probe::kEchoChannel);
  ReplyRecorder replies;
  ASSERT_TRUE(replies.SendTo(messenger_, probe::kAskChannel, "question"));
  // The app answers twice, then sends a message that reaches this thread
  // behind both answers; "done" follows its reply, so a second answer passed
  // on would be here by then.
  ASSERT_TRUE(PumpUntilNote("done"));
  ASSERT_EQ(echo.calls().size(), 1u);

  ASSERT_EQ(replies.replies().size(), 1u);
  const HostReply& reply = replies.replies()[0];
  EXPECT_EQ(reply.thread, window_thread_);
  EXPECT_TRUE(reply.inside_dispatch);
  EXPECT_EQ(reply.data, "answer:probe/ask:question");
  const std::vector<std::string> app_thread = Notes::WithPrefix("message-thread ");
  ASSERT_EQ(app_thread.size(), 1u);
  EXPECT_NE(app_thread[0], std::to_string(window_thread_));
}

TEST_F(HostMessages, LeftUnansweredWhenTheAppReturnsGetAnEmptyReply) {
  ASSERT_NO_FATAL_FAILURE(Start({"ignore"}));
  ReplyRecorder replies;
  ASSERT_TRUE(replies.SendTo(messenger_, probe::kAskChannel, "hello?"));
  ASSERT_TRUE(PumpMessagesUntil([&] { return !replies.replies().empty(); }));
  // Shows that the app did take the message, so the empty reply stands for one left unanswered and
  // not for one never read.
  EXPECT_GE(Notes::Find("ignored probe/ask"), 0);
  EXPECT_EQ(replies.replies()[0].thread, window_thread_);
  EXPECT_FALSE(replies.replies()[0].has_data);

  // Nobody is left to take a message; the reply is not called for it.
  EXPECT_FALSE(replies.SendTo(messenger_, probe::kAskChannel, "anyone?"));
  Stop();
  // Counted after Stop(), so that an empty reply sent late for the refused message would be
  // noticed too.
  EXPECT_EQ(replies.replies().size(), 1u);
}

TEST_F(HostMessages, StillPendingAtShutdownGetAnEmptyReply) {
  ASSERT_NO_FATAL_FAILURE(Start({"leave-two-unanswered"}));
  RecordingHandler echo([](FlutterDesktopMessengerRef messenger, const ChannelCall& call) {
    SendResponse(messenger, call.handle, "pong");
  });
  echo.InstallOn(messenger_, probe::kEchoChannel);
  ReplyRecorder replies;
  ASSERT_TRUE(replies.SendTo(messenger_, probe::kAskChannel, "taken, never answered"));
  ASSERT_TRUE(replies.SendTo(messenger_, probe::kAskChannel, "nor this"));
  // The app has both and answers neither; its next message comes through
  // this thread behind anything the engine would answer in its place.
  ASSERT_TRUE(PumpUntilNote("done"));
  EXPECT_TRUE(replies.replies().empty());
  Stop();
  ASSERT_EQ(replies.replies().size(), 2u);
  for (const HostReply& reply : replies.replies()) {
    EXPECT_EQ(reply.thread, window_thread_);
    EXPECT_FALSE(reply.has_data);
  }
}

TEST_F(EntryArguments, ArriveInOrderByteForByte) {
  // The first argument picks what the probe does and is counted as well, so the cases report 1 and
  // 10. Empty strings in the middle and at the end must not be dropped, and the rest covers
  // non-ASCII text, quotes, double spaces, a tab and a backslash.
  const std::vector<std::vector<std::string>> cases = {
      {"args"},
      {"args", "", "plain", u8"h\u00e9llo w\u00f6rld", u8"\u65e5\u672c\u8a9e", u8"\U0001F389",
       "with \"quotes\"  and spaces", "tab\there", "back\\slash", ""},
  };
  for (const std::vector<std::string>& arguments : cases) {
    // SetUp clears the notes once per test, but this loop runs an app for each case.
    Notes::Clear();
    ASSERT_NO_FATAL_FAILURE(Start(arguments));
    ASSERT_TRUE(PumpUntilNote("done"));
    Stop();
    std::vector<std::string> expected;
    // The notes hold the arguments in hex, so the comparison is byte by byte and an empty argument
    // is an empty entry.
    for (const std::string& argument : arguments) expected.push_back(HexOf(argument));
    EXPECT_EQ(Notes::WithPrefix("argc "),
              std::vector<std::string>{std::to_string(arguments.size())});
    EXPECT_EQ(Notes::WithPrefix("arg "), expected);
  }
}

TEST_F(EntryArguments, NoneGiveAnEmptyList) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  Stop();
  // The whole log is compared right after Stop() without pumping, so Stop() must not return before
  // the app has returned.
  EXPECT_EQ(Notes::Lines(), (std::vector<std::string>{"argc 0", "shutdown", "returned"}));
}

// Where the engine runs the code the app hands it: on the app's own thread
// by default, on this thread inside the engine's task under
// app-calls-on-ui-thread, and not at all once the engine is going.
TEST_F(AppCodeAsEngine, RunsOnTheAppsThreadOrInsideTheEnginesTaskOnTheWindowThread) {
  struct Case {
    const char* switches;
    bool on_the_window_thread;
  };
  const Case cases[] = {{"deaf-teardown,no-destroy-in-callback", false},
                        {"deaf-teardown,no-destroy-in-callback,app-calls-on-ui-thread", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    Notes::Clear();
    const ScopedStrictSwitches strict(c.switches);
    HostWindow host;
    SetProbeHostWindow(host.get());
    ASSERT_NO_FATAL_FAILURE(Start({"as-engine"}));
    ASSERT_TRUE(PumpUntilNote("done"));
    Stop();
    SetProbeHostWindow(nullptr);
    const std::vector<std::string> entry = Notes::WithPrefix("entry-thread ");
    ASSERT_EQ(entry.size(), 1u);
    const std::string expected_thread =
        c.on_the_window_thread ? std::to_string(window_thread_) : entry[0];
    EXPECT_EQ(Notes::WithPrefix("as-engine "),
              std::vector<std::string>{"0 " + expected_thread});
    EXPECT_EQ(Notes::WithPrefix("ran on-window-thread "),
              std::vector<std::string>{c.on_the_window_thread ? "1" : "0"});
  }
}

TEST_F(AppCodeAsEngine, IsNotRunOnceTheEngineIsGoing) {
  const ScopedStrictSwitches strict("app-calls-on-ui-thread");
  ASSERT_NO_FATAL_FAILURE(Start({"as-engine"}));
  // This thread runs no loop meanwhile: the code can only wait for it.
  ASSERT_TRUE(SleepUntilNote("asking"));
  Stop();
  EXPECT_EQ(Notes::WithPrefix("as-engine "), std::vector<std::string>{"1 0"});
  EXPECT_TRUE(Notes::WithPrefix("ran ").empty());
}

// Serves as a non-null callback for the records test, since a null one means removal.
void IgnoreMessage(FlutterDesktopMessengerRef, const FlutterDesktopMessage*, void*) {}

TEST_F(Records, LookupsHandlersAndFontReloadsAreReadByTheApp) {
  ASSERT_NO_FATAL_FAILURE(Start({"records"}));
  FlutterDesktopPluginRegistrarRef alpha = FlutterDesktopEngineGetPluginRegistrar(engine_, "Alpha");
  FlutterDesktopPluginRegistrarRef beta = FlutterDesktopEngineGetPluginRegistrar(engine_, "Beta");
  // A repeated lookup gives the same handle but is still recorded, so Alpha appears twice in the
  // answer below.
  FlutterDesktopPluginRegistrarRef alpha_again =
      FlutterDesktopEngineGetPluginRegistrar(engine_, "Alpha");
  ASSERT_NE(alpha, nullptr);
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(alpha_again, alpha);
  EXPECT_NE(beta, alpha);

  FlutterDesktopMessengerSetCallback(messenger_, "one", IgnoreMessage, nullptr);
  FlutterDesktopMessengerSetCallback(messenger_, "two", IgnoreMessage, nullptr);
  FlutterDesktopMessengerSetCallback(messenger_, "two", nullptr,
                                     nullptr);  // removal: not an install
  FlutterDesktopMessengerSetCallback(messenger_, "one", IgnoreMessage, nullptr);
  FlutterDesktopEngineReloadSystemFonts(engine_);
  FlutterDesktopEngineReloadSystemFonts(engine_);

  ReplyRecorder replies;
  // Sent after all the calls above, so the app's answer covers every one of them.
  ASSERT_TRUE(replies.SendTo(messenger_, probe::kQueryChannel, ""));
  ASSERT_TRUE(PumpMessagesUntil([&] { return !replies.replies().empty(); }));
  // The parts are divided by "|": the lookups in order, the installs in order, then 2 for the two
  // font reloads. "one" is listed twice because installing again counts, and "two" once because
  // its removal leaves no entry.
  EXPECT_EQ(replies.replies()[0].data, "Alpha\nBeta\nAlpha\n|one\ntwo\none\n|2\n|");
}

}  // namespace
}  // namespace orvat::test
