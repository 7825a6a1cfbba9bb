// The client wrapper over the stand-in engine: method channels, the answers
// the app receives, and the registrar registry's life cycle.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "embedding/encodable_value.h"
#include "embedding/flutter_view_controller.h"
#include "embedding/method_channel.h"
#include "embedding/plugin_registrar_windows.h"
#include "embedding/standard_method_codec.h"
#include "hex.h"
#include "message_pump.h"
#include "stream_capture.h"

namespace orvat::test {

namespace {

// The client wrapper keeps the namespace its callers expect.
using namespace flutter;

using Bytes = std::vector<uint8_t>;

// The expected log lines below spell this name out as test/methods, so a new name has to be
// changed there as well.
constexpr char kMethodsChannel[] = "test/methods";

const StandardMethodCodec& Codec() { return StandardMethodCodec::GetInstance(); }

// Leaving out `arguments` encodes a null value, not a missing one. The bytes come from the same
// codec instance that the channels under test are given, so both sides agree on the format.
Bytes Call(const std::string& method, EncodableValue arguments = EncodableValue()) {
  return Codec().EncodeMethodCall(
      MethodCall(method, std::make_unique<EncodableValue>(std::move(arguments))));
}

// Runs the sender app over `messages` (channel, bytes) and collects, in
// order, the replies it got (hex; "cancelled" if none came).
class SenderRun {
 public:
  // Flattens the pairs into the alternating list the sender app steps through two at a time: two
  // messages become four arguments. Hex keeps zero bytes and other binary content intact in string
  // arguments. The handlers capture `this`, so the object has to stay where it was built.
  explicit SenderRun(const std::vector<std::pair<std::string, Bytes>>& messages) {
    ProjectPaths project(L"data");
    std::vector<std::string> arguments;
    for (const auto& [channel, bytes] : messages) {
      arguments.push_back(channel);
      arguments.push_back(HexOf(bytes));
    }
    // The controller is built from `project`, so the arguments have to be in it first.
    project.ReplaceEntryArguments(std::move(arguments));
    controller_ = std::make_unique<FlutterViewController>(200, 100, project);
    BinaryMessenger* messenger = controller_->engine()->messenger();
    // Installing handlers after the controller exists loses nothing, because messages are
    // delivered through this thread's message loop and that does not turn until a test pumps. For
    // the same reason the tests can still set up their channels after constructing the run.
    messenger->SetMessageHandler("wrapper/reply",
                                 [this](const uint8_t* data, size_t size, BinaryReply reply) {
                                   // The text is copied here because message bytes are lent to a
                                   // handler only while it runs.
                                   replies_.emplace_back(reinterpret_cast<const char*>(data), size);
                                   // The app sends one message at a time and waits for its reply,
                                   // so this empty answer is what lets it go on to the next one.
                                   reply(nullptr, 0);
                                 });
    messenger->SetMessageHandler("wrapper/done", [this](const uint8_t*, size_t, BinaryReply reply) {
      // The app sends this after its last report, so once the flag is set `replies_` is complete.
      // It is written and read on the pumping thread and needs no lock.
      done_ = true;
      reply(nullptr, 0);
    });
  }

  FlutterViewController& controller() { return *controller_; }

  // Delivers the app's messages until it is done; returns the replies.
  std::vector<std::string> Run() {
    // EXPECT rather than ASSERT, since a fatal gtest assertion cannot be used in a function that
    // returns a value. After a failure the replies collected so far are still returned, and the
    // caller's comparison shows how far the app came.
    EXPECT_TRUE(PumpMessagesUntil([this] { return done_; })) << "the app did not finish";
    return replies_;
  }

  // Ends the engine while the run object and its collected replies live on. `controller()`
  // dereferences the pointer and must not be called after this.
  void Stop() { controller_.reset(); }
  bool stopped() const { return controller_ == nullptr; }

 private:
  std::unique_ptr<FlutterViewController> controller_;
  std::vector<std::string> replies_;
  bool done_ = false;
};

// Sends six calls that end in six different ways and matches the replies by position. A call that
// got no answer or two would show up as a wrong or shifted entry.
TEST(MethodChannel, EachCallGetsExactlyOneEncodedAnswer) {
  const EncodableValue list_arguments(EncodableList{EncodableValue(1), EncodableValue("x")});
  SenderRun run({
      {kMethodsChannel, Call("answer", EncodableValue(int32_t{7}))},
      {kMethodsChannel, Call("nothing")},
      {kMethodsChannel, Call("fail", list_arguments)},
      {kMethodsChannel, Call("unknown")},
      {kMethodsChannel, Call("unanswered")},
      {kMethodsChannel, Call("twice")},
  });

  std::vector<std::string> seen_methods;
  std::vector<EncodableValue> seen_arguments;
  MethodChannel channel(run.controller().engine()->messenger(), kMethodsChannel, &Codec());
  channel.SetMethodCallHandler([&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
    seen_methods.push_back(call.method_name());
    // A call without arguments is stored as a null value, so this list stays index for index in
    // step with `seen_methods`.
    seen_arguments.push_back(call.arguments() ? *call.arguments() : EncodableValue());
    const std::string& method = call.method_name();
    if (method == "answer") {
      result->Success(EncodableValue(int32_t{42}));
    } else if (method == "nothing") {
      result->Success();
    } else if (method == "fail") {
      result->Error("CODE", "message");
    } else if (method == "twice") {
      result->Success();
      // The result is already used up by the Success above. The last expected reply is therefore
      // that success, and no seventh reply appears.
      result->Error("LATE", "only the first answer is sent");
    } else if (method == "unknown") {
      result->NotImplemented();
    }
    // "unanswered": the result is dropped without an answer.
  });

  const std::vector<std::string> replies = run.Run();
  const EncodableValue forty_two(int32_t{42});
  // The replies are compared as hex. For 42 the bytes are 00 for success, 03 for an int32, then 2A
  // 00 00 00. An empty string means a reply of zero bytes arrived, which differs from "cancelled",
  // where none did.
  const std::vector<std::string> expected = {
      HexOf(Codec().EncodeSuccessEnvelope(&forty_two)),
      "0000",  // success without a value: a null result
      HexOf(Codec().EncodeErrorEnvelope("CODE", "message", nullptr)),
      "",  // not implemented: no bytes
      "",  // dropped unanswered: answered as not implemented
      "0000",
  };
  EXPECT_EQ(replies, expected);
  EXPECT_EQ(seen_methods, (std::vector<std::string>{"answer", "nothing", "fail", "unknown",
                                                    "unanswered", "twice"}));
  // Fatal, because the lines below index into the list.
  ASSERT_EQ(seen_arguments.size(), 6u);
  EXPECT_EQ(seen_arguments[0], EncodableValue(int32_t{7}));
  EXPECT_EQ(seen_arguments[2], list_arguments);
}

TEST(MethodChannel, MessagesThatAreNotMethodCallsAreLoggedAndAnsweredEmpty) {
  Bytes number_as_name = {0x03, 0x05, 0x00, 0x00, 0x00, 0x00};  // int32 5, then null arguments
  // The full encoding has a string tag, the length 13, thirteen letters and a null argument, 16
  // bytes in all. Cut to five, it still announces 13 letters but carries just "dra", so decoding
  // runs out of bytes.
  Bytes truncated = Call("dragAppWindow");
  truncated.resize(5);
  SenderRun run({{kMethodsChannel, number_as_name}, {kMethodsChannel, truncated}});
  int handler_calls = 0;
  MethodChannel channel(run.controller().engine()->messenger(), kMethodsChannel, &Codec());
  channel.SetMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult> result) {
    ++handler_calls;
    result->Success();
  });

  // Decoding happens while `Run` pumps, so the capture has to be in place before that call.
  CerrCapture errors;
  const std::vector<std::string> replies = run.Run();
  EXPECT_EQ(replies, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(handler_calls, 0);
  // Two messages give three lines. The number used as a name is reported by the codec and then by
  // the channel, while the truncated message is reported by the channel alone.
  EXPECT_EQ(errors.text(),
            "Invalid method call; method name is not a string.\n"
            "Unable to construct method call from message on channel test/methods\n"
            "Unable to construct method call from message on channel test/methods\n");
}

TEST(MethodChannel, RemovingTheHandlerLeavesTheChannelAnsweringEmpty) {
  SenderRun run({{kMethodsChannel, Call("answer")}});
  MethodChannel channel(run.controller().engine()->messenger(), kMethodsChannel, &Codec());
  int handler_calls = 0;
  channel.SetMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult> result) {
    ++handler_calls;
    result->Success();
  });
  // Had the first handler stayed, the reply would be "0000". The empty reply shows that it is gone
  // and that the app is still answered rather than left waiting.
  channel.SetMethodCallHandler(nullptr);
  EXPECT_EQ(run.Run(), (std::vector<std::string>{""}));
  EXPECT_EQ(handler_calls, 0);
}

// Notes whether the function that holds it was destroyed while it ran: what
// a handler or delegate that changes what is running it would meet.
class RunWatch {
 public:
  // Captured by value in a callback, a token lives as long as the callback does. It is handed out
  // through a shared_ptr because std::function may copy what it holds, and the destructor must run
  // when the last copy goes, not at each one.
  struct Token {
    explicit Token(RunWatch* watch) : watch(watch) {}
    ~Token() {
      if (watch->running) watch->destroyed_while_running = true;
    }
    // Not owning: the function that holds the token has to be gone before the watch is.
    RunWatch* watch;
  };
  std::shared_ptr<Token> token() { return std::make_shared<Token>(this); }

  // Set by the watched callback on entry and cleared just before it returns, so that its ordinary
  // destruction later on is not counted.
  bool running = false;
  bool destroyed_while_running = false;
};

// The first call changes the handler from inside and is still answered with its own success. The
// second call shows that the change took hold: it gets the new handler's error, or an empty reply
// when there is no handler left.
TEST(MethodChannel, AHandlerThatReplacesOrClearsItselfRunsToItsEnd) {
  struct Case {
    const char* name;
    bool replace;  // or clear
    std::vector<std::string> replies;
  };
  // The replacement handler gives just an error code, so its envelope is expected with an empty
  // message and null details.
  const Case cases[] = {
      {"replaced", true, {"0000", HexOf(Codec().EncodeErrorEnvelope("NEW", "", nullptr))}},
      {"cleared", false, {"0000", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SenderRun run({{kMethodsChannel, Call("first")}, {kMethodsChannel, Call("second")}});
    MethodChannel channel(run.controller().engine()->messenger(), kMethodsChannel, &Codec());
    RunWatch watch;
    // `token` is the one capture by value and belongs to the handler itself. The check after the
    // change reads it, which would touch freed memory if the wrapper had destroyed the running
    // function.
    channel.SetMethodCallHandler([&, token = watch.token()](const MethodCall&,
                                                            std::unique_ptr<MethodResult> result) {
      watch.running = true;
      if (c.replace) {
        channel.SetMethodCallHandler(
            [](const MethodCall&, std::unique_ptr<MethodResult> later) { later->Error("NEW"); });
      } else {
        channel.SetMethodCallHandler(nullptr);
      }
      // Still this handler's own state, after the change.
      EXPECT_EQ(token->watch, &watch);
      // The result does not depend on the handler still being installed, so answering after the
      // change must reach the app.
      result->Success();
      watch.running = false;
    });
    EXPECT_EQ(run.Run(), c.replies);
    EXPECT_FALSE(watch.destroyed_while_running);
  }
}

// The result is kept beyond its handler and beyond the engine, then either answered or simply
// released. Both ways lead to an answer that has nowhere to go and must be dropped quietly.
TEST(MethodChannel, AnswersGivenAfterTheEngineIsGoneAreDropped) {
  struct Case {
    const char* name;
    bool explicit_answer;  // or the automatic one when the result is released
  };
  for (const Case& c : {Case{"answered", true}, Case{"released unanswered", false}}) {
    SCOPED_TRACE(c.name);
    SenderRun run({{kMethodsChannel, Call("kept")}});
    PluginRegistrarWindows* registrar = PluginRegistrarManager::GetInstance()->GetRegistrar(
        run.controller().engine()->GetRegistrarForPlugin("LatePlugin"));
    MethodChannel channel(registrar->messenger(), kMethodsChannel, &Codec());
    std::unique_ptr<MethodResult> unanswered;
    channel.SetMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult> result) {
      unanswered = std::move(result);
    });
    // `Run` would not do here: the app waits for the answer to "kept" and never reports that it is
    // done. The pump stops as soon as the result has been moved out of the handler.
    ASSERT_TRUE(PumpMessagesUntil([&] { return unanswered != nullptr; }));
    // Has to come before the answer, since with the engine still alive the test would cover an
    // ordinary late reply.
    run.Stop();
    // The stand-in ends the process if this reaches the engine it destroyed.
    if (c.explicit_answer) unanswered->Success();
    // In the second case this is where the automatic answer is given. In the first the result has
    // been answered already, and its release must add nothing.
    unanswered.reset();
  }
}

// The stand-in engine without its no-destroy-in-callback switch while this
// lives (the engine reads its switches when they matter); deaf-teardown stays.
class LenientEngineForThisTest {
 public:
  // Changes the environment of the whole process, so it has to be undone even when a test returns
  // early on a fatal assertion. The destructor takes care of that.
  LenientEngineForThisTest() {
    char value[256];
    const DWORD length = GetEnvironmentVariableA(kVariable, value, sizeof(value));
    // GetEnvironmentVariableA returns 0 for an unset or empty variable, and the size it needs when
    // the buffer is too small. Lengths from 1 to 255 therefore count as a saved value.
    had_ = length > 0 && length < sizeof(value);
    if (had_) saved_.assign(value, length);
    SetEnvironmentVariableA(kVariable, "deaf-teardown");
  }
  ~LenientEngineForThisTest() {
    // A null value removes the variable, which is different from setting it to an empty string.
    SetEnvironmentVariableA(kVariable, had_ ? saved_.c_str() : nullptr);
  }
  LenientEngineForThisTest(const LenientEngineForThisTest&) = delete;
  LenientEngineForThisTest& operator=(const LenientEngineForThisTest&) = delete;

 private:
  static constexpr char kVariable[] = "ORVAT_ENGINE_STANDIN_STRICT";
  bool had_ = false;
  std::string saved_;
};

// An engine that lets a handler end it, as a real one may: the stand-in runs
// without its no-destroy-in-callback switch here, which would end the
// process at that misuse.
TEST(MethodChannel, AHandlerThatEndsTheEngineRunsToItsEndAndItsAnswerIsDropped) {
  // Declared before the run so that it is destroyed after it. The engine is then gone before the
  // strict switches return.
  const LenientEngineForThisTest lenient;
  SenderRun run({{kMethodsChannel, Call("close")}});
  // On a registrar's messenger, which the engine's end destroys with the
  // registrar and every handler installed through it.
  PluginRegistrarWindows* registrar = PluginRegistrarManager::GetInstance()->GetRegistrar(
      run.controller().engine()->GetRegistrarForPlugin("ClosingPlugin"));
  auto channel = std::make_unique<MethodChannel>(registrar->messenger(), kMethodsChannel, &Codec());
  RunWatch watch;
  channel->SetMethodCallHandler(
      [&, token = watch.token()](const MethodCall&, std::unique_ptr<MethodResult> result) {
        watch.running = true;
        // Destroys the controller, the registrar and the installed handler while this handler is
        // on the stack. The lines after it still read its captures, so the wrapper has to keep the
        // function alive until it returns.
        run.Stop();
        EXPECT_EQ(token->watch, &watch);
        result->Success();
        watch.running = false;
      });
  // Waits for the engine to be gone and not for "done", which can no longer be delivered. The
  // handler runs inside the pump, so it has returned by the time the watch is read.
  ASSERT_TRUE(PumpMessagesUntil([&] { return run.stopped(); }));
  EXPECT_FALSE(watch.destroyed_while_running);
}

// A plugin that notes its own end and, like real plugins, still talks to
// its messenger while it is destroyed.
struct LifecycleProbe : Plugin {
  LifecycleProbe(PluginRegistrarWindows* registrar, int* destroyed)
      : registrar(registrar), destroyed(destroyed) {}
  // Uses the registrar's messenger, so plugins have to be destroyed while that messenger still
  // works. The count goes up after the call, which means a counted plugin got through it.
  ~LifecycleProbe() override {
    registrar->messenger()->SetMessageHandler("probe/channel", nullptr);
    ++*destroyed;
  }
  PluginRegistrarWindows* registrar;
  int* destroyed;
};

TEST(PluginRegistrarManager, OneRegistrarPerHandleUntilTheEngineDestroysIt) {
  auto* manager = PluginRegistrarManager::GetInstance();
  // The manager is one instance shared by the whole process, so the test compares against the size
  // it found instead of assuming zero.
  const size_t registrars_before = manager->size();
  int destroyed = 0;
  {
    SenderRun run({});
    FlutterEngine* engine = run.controller().engine();
    FlutterDesktopPluginRegistrarRef first = engine->GetRegistrarForPlugin("FirstPlugin");
    FlutterDesktopPluginRegistrarRef second = engine->GetRegistrarForPlugin("SecondPlugin");
    ASSERT_NE(first, nullptr);
    PluginRegistrarWindows* registrar = manager->GetRegistrar(first);
    EXPECT_EQ(manager->GetRegistrar(first), registrar) << "the same handle, the same registrar";
    EXPECT_NE(manager->GetRegistrar(second), registrar);
    EXPECT_EQ(manager->size(), registrars_before + 2);
    EXPECT_EQ(registrar->GetView()->GetNativeWindow(), run.controller().view()->GetNativeWindow());

    // Gives the plugin's destructor a handler that is really installed, so that it has something
    // to remove.
    registrar->messenger()->SetMessageHandler(
        "probe/channel", [](const uint8_t*, size_t, BinaryReply reply) { reply(nullptr, 0); });
    registrar->AddPlugin(std::make_unique<LifecycleProbe>(registrar, &destroyed));
    // With no messages to send, the app reports done straight away. The plugin must outlast this
    // ordinary run and end with the controller.
    run.Run();
    EXPECT_EQ(destroyed, 0);
    run.Stop();
    EXPECT_EQ(destroyed, 1) << "destroying the controller ends the plugins";
    EXPECT_EQ(manager->size(), registrars_before);
  }
  // Leaving the block destroys a run that is already stopped, which must not end the plugin a
  // second time.
  EXPECT_EQ(destroyed, 1);
}

// Delegates are asked in the order they were registered until one returns a value. The first
// answers WM_USER + 1 alone, so that message stops at it with 11, while WM_USER + 2 goes on to the
// second and yields 22.
TEST(PluginRegistrarWindows, TopLevelDelegatesAnswerInRegistrationOrder) {
  SenderRun run({});
  PluginRegistrarWindows* registrar = PluginRegistrarManager::GetInstance()->GetRegistrar(
      run.controller().engine()->GetRegistrarForPlugin("DelegatePlugin"));
  std::vector<int> offered;
  const int first = registrar->RegisterTopLevelWindowProcDelegate(
      [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        offered.push_back(1);
        if (message == WM_USER + 1) return 11;
        return std::nullopt;
      });
  registrar->RegisterTopLevelWindowProcDelegate(
      [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        offered.push_back(2);
        return 22;
      });
  FlutterViewController& controller = run.controller();
  HWND view = controller.view()->GetNativeWindow();

  EXPECT_EQ(controller.HandleTopLevelWindowProc(view, WM_USER + 1, 0, 0),
            std::optional<LRESULT>(11));
  EXPECT_EQ(offered, (std::vector<int>{1}));
  offered.clear();
  EXPECT_EQ(controller.HandleTopLevelWindowProc(view, WM_USER + 2, 0, 0),
            std::optional<LRESULT>(22));
  EXPECT_EQ(offered, (std::vector<int>{1, 2}));

  // Removal goes by the id that registration returned. The message the first delegate used to take
  // now falls through to the second.
  registrar->UnregisterTopLevelWindowProcDelegate(first);
  offered.clear();
  EXPECT_EQ(controller.HandleTopLevelWindowProc(view, WM_USER + 1, 0, 0),
            std::optional<LRESULT>(22));
  EXPECT_EQ(offered, (std::vector<int>{2}));
}

TEST(PluginRegistrarWindows, DelegatesMayRegisterAndUnregisterDelegatesWhileTheyRun) {
  SenderRun run({});
  PluginRegistrarWindows* registrar = PluginRegistrarManager::GetInstance()->GetRegistrar(
      run.controller().engine()->GetRegistrarForPlugin("ReentrantPlugin"));
  FlutterViewController& controller = run.controller();
  HWND view = controller.view()->GetNativeWindow();
  std::vector<std::string> offered;
  RunWatch watch;
  // Both ids are captured by reference and read when a message arrives, by which time the
  // registrations below have filled them in.
  int first = 0;
  int second = 0;
  first = registrar->RegisterTopLevelWindowProcDelegate(
      [&, token = watch.token()](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        watch.running = true;
        offered.push_back("first");
        registrar->UnregisterTopLevelWindowProcDelegate(first);
        registrar->UnregisterTopLevelWindowProcDelegate(second);
        // The added delegate uses just `offered`, a local of the test. Capturing `token` by
        // reference here would leave it dangling, because that one belongs to the outer function,
        // which has just been unregistered.
        registrar->RegisterTopLevelWindowProcDelegate(
            [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
              offered.push_back("added");
              return 33;
            });
        EXPECT_EQ(token->watch, &watch);
        watch.running = false;
        return std::nullopt;
      });
  second = registrar->RegisterTopLevelWindowProcDelegate(
      [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        offered.push_back("second");
        return 22;
      });

  // Unregistered during the walk: not offered even this message; registered
  // during it: offered from the next one.
  EXPECT_EQ(controller.HandleTopLevelWindowProc(view, WM_USER, 0, 0), std::nullopt);
  EXPECT_EQ(offered, (std::vector<std::string>{"first"}));
  EXPECT_FALSE(watch.destroyed_while_running);
  offered.clear();
  // The first two delegates are gone and the added one is the only one left, so it alone sees this
  // message and its 33 is the result.
  EXPECT_EQ(controller.HandleTopLevelWindowProc(view, WM_USER, 0, 0), std::optional<LRESULT>(33));
  EXPECT_EQ(offered, (std::vector<std::string>{"added"}));
}

// As for a handler: without no-destroy-in-callback.
TEST(PluginRegistrarWindows, ADelegateThatEndsTheEngineEndsTheWalk) {
  const LenientEngineForThisTest lenient;
  SenderRun run({});
  PluginRegistrarWindows* registrar = PluginRegistrarManager::GetInstance()->GetRegistrar(
      run.controller().engine()->GetRegistrarForPlugin("EndingPlugin"));
  // The window and the controller pointer are fetched up front, since `run.controller()` cannot be
  // used once the delegate has stopped the run.
  HWND view = run.controller().view()->GetNativeWindow();
  FlutterViewController* controller = &run.controller();
  std::vector<std::string> offered;
  RunWatch watch;
  registrar->RegisterTopLevelWindowProcDelegate(
      [&, token = watch.token()](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        watch.running = true;
        offered.push_back("ending");
        run.Stop();
        EXPECT_EQ(token->watch, &watch);
        watch.running = false;
        return std::nullopt;
      });
  registrar->RegisterTopLevelWindowProcDelegate(
      [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        offered.push_back("after");
        return 1;
      });
  // The controller goes inside the call, as a window that closes would take
  // it; nothing of the ended registrar is touched afterwards.
  (void)controller->HandleTopLevelWindowProc(view, WM_USER, 0, 0);
  EXPECT_EQ(offered, (std::vector<std::string>{"ending"}));
  EXPECT_FALSE(watch.destroyed_while_running);
}

// What the wrapper calls on the app's and the window's behalf (a channel's
// handler, a reply handler, a top-level delegate) may throw; the line then
// names the callback and what it threw, and the wrapper carries on.
TEST(WrapperFailureLines, ACallbackThatThrowsIsNamedWithWhatItThrew) {
  using Throw = std::function<void()>;
  // A thrower's `text` is the middle part of the expected line. A std::exception is quoted by its
  // what(), whereas a thrown int has no text to show and gets a fixed phrase.
  const struct {
    const char* name;
    Throw throw_it;
    std::string text;
  } throwers[] = {
      {"standard", [] { throw std::runtime_error("disk full"); }, "std::exception \"disk full\""},
      {"other", [] { throw 42; }, "an exception that is not a std::exception"},
  };
  // Each runs a callback that calls `throw_it` and returns what the wrapper
  // wrote to standard error meanwhile.
  const struct {
    const char* name;
    std::function<std::string(const Throw&)> run;
    std::string before, after;
  } places[] = {
      {"channel handler",
       [](const Throw& throw_it) {
         // The handler goes directly on the messenger, without a method channel, and throws before
         // it replies. The app must still get an empty answer, or `Run` would wait for a "done"
         // that never comes.
         SenderRun run({{kMethodsChannel, Call("x")}});
         run.controller().engine()->messenger()->SetMessageHandler(
             kMethodsChannel, [&](const uint8_t*, size_t, BinaryReply) { throw_it(); });
         CerrCapture errors;
         EXPECT_EQ(run.Run(), (std::vector<std::string>{""})) << "answered empty";
         return errors.text();
       },
       "The handler of channel test/methods threw ", "; answered empty.\n"},
      {"reply handler",
       [](const Throw& throw_it) {
         SenderRun run({});
         // The app never answers; the engine's end answers it empty.
         run.controller().engine()->messenger()->Send("test/unanswered", nullptr, 0,
                                                      [&](const uint8_t*, size_t) { throw_it(); });
         run.Run();
         // Starts after the app is done, so it holds just what `Stop` causes. The reply handler is
         // called during that teardown.
         CerrCapture errors;
         run.Stop();
         return errors.text();
       },
       "The reply handler of a message sent on channel test/unanswered threw ", ".\n"},
      {"top-level delegate",
       [](const Throw& throw_it) {
         SenderRun run({});
         PluginRegistrarWindows* registrar = PluginRegistrarManager::GetInstance()->GetRegistrar(
             run.controller().engine()->GetRegistrarForPlugin("ThrowingPlugin"));
         registrar->RegisterTopLevelWindowProcDelegate(
             [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
               throw_it();
               return 1;
             });
         // Returns 22 where the throwing delegate would have returned 1, so the result tells which
         // of them decided the message.
         registrar->RegisterTopLevelWindowProcDelegate(
             [](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> { return 22; });
         CerrCapture errors;
         EXPECT_EQ(run.controller().HandleTopLevelWindowProc(
                       run.controller().view()->GetNativeWindow(), WM_USER + 5, 0, 0),
                   std::optional<LRESULT>(22))
             << "passed on to the next delegate";
         return errors.text();
       },
       "A top-level window procedure delegate threw ", " at message 0x405; passed on.\n"},
  };
  for (const auto& place : places) {
    for (const auto& thrower : throwers) {
      SCOPED_TRACE(std::string(place.name) + ", " + thrower.name);
      // Two throwers in three places make six runs. The first expects: The handler of channel
      // test/methods threw std::exception "disk full"; answered empty. In the delegate's line,
      // 0x405 is WM_USER (0x400) plus 5.
      EXPECT_EQ(place.run(thrower.throw_it), place.before + thrower.text + place.after);
    }
  }
}

// After a refusal the view is null, but the engine wrapper still exists and can be called. Its
// methods have to do without an engine, returning null, false or no value.
TEST(FlutterViewControllerWithoutApp, ARefusedControllerLeavesNoEngineBehind) {
  ProjectPaths project(L"data");
  // Created before the controller, because the first expected line is written by the controller's
  // constructor.
  CerrCapture errors;
  FlutterViewController controller(200, 100, project);
  EXPECT_EQ(controller.view(), nullptr);
  FlutterEngine* engine = controller.engine();
  ASSERT_NE(engine, nullptr);
  // The stand-in ends the process if any of these reaches the engine that
  // the refusal destroyed.
  engine->ReloadSystemFonts();
  EXPECT_EQ(engine->GetRegistrarForPlugin("AfterRefusal"), nullptr);
  engine->messenger()->SetMessageHandler(
      "after/refusal", [](const uint8_t*, size_t, BinaryReply reply) { reply(nullptr, 0); });
  EXPECT_FALSE(engine->messenger()->Send("after/refusal", nullptr, 0)) << "nothing was sent";
  EXPECT_EQ(controller.HandleTopLevelWindowProc(nullptr, WM_FONTCHANGE, 0, 0), std::nullopt);
  // One line comes from the constructor and one from asking for a registrar. The font reload, the
  // handler, the send and the window message must fail without writing anything.
  EXPECT_EQ(errors.text(),
            "Failed to create view controller.\n"
            "Cannot get plugin registrar on an engine that isn't running; call Run first.\n");
}

}  // namespace

}  // namespace orvat::test
