// Ending the engine: the app is told, whatever it waits for is answered, it
// gets a bounded time to return, and the plugins' registrars are let go.
#include <gtest/gtest.h>

#include "app_test.h"
#include "probe_protocol.h"

namespace orvat::test {
namespace {

using Lifecycle = AppTest;
using StubbornApp = AppTest;

// True when the notes hold `lines` in this order (others may come between).
testing::AssertionResult NotedInOrder(const std::vector<std::string>& lines) {
  const std::vector<std::string> notes = Notes::Lines();
  size_t next = 0;
  for (const std::string& note : notes) {
    if (next < lines.size() && note == lines[next]) ++next;
  }
  if (next == lines.size()) return testing::AssertionSuccess();
  std::string seen;
  for (const std::string& note : notes) seen += "\n  " + note;
  return testing::AssertionFailure()
         << "missing or out of order: \"" << lines[next] << "\"; notes:" << seen;
}

TEST_F(Lifecycle, DestroyWhileTheAppWaitsInSendCancelsTheSendThenShutsDown) {
  struct Case {
    const char* name;
    bool deliver_first;  // run the loop until the handler holds the message
  };
  const Case cases[] = {{"held by its handler", true}, {"still queued for the loop", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Notes::Clear();
    ASSERT_NO_FATAL_FAILURE(Start({"hold"}));
    RecordingHandler hold;  // never answers
    hold.InstallOn(messenger_, probe::kHoldChannel);
    if (c.deliver_first) {
      ASSERT_TRUE(PumpMessagesUntil([&] { return !hold.calls().empty(); }));
    } else {
      ASSERT_TRUE(SleepUntilNote("sending"));
    }
    Stop();
    // The app was not abandoned by a timeout: it got its answer and returned
    // before the controller was gone.
    EXPECT_TRUE(NotedInOrder({"hold 1 0", "event 1", "returned"}));
    EXPECT_EQ(hold.calls().size(), c.deliver_first ? 1u : 0u);
  }
}

// The lenient teardown is what this is about: without deaf-teardown.
TEST_F(Lifecycle, DestroyServesWhatTheAppSendsToTheWindowThreadOnItsWayOut) {
  const ScopedStrictSwitches lenient_teardown("no-destroy-in-callback");
  HostWindow host;
  SetProbeHostWindow(host.get());
  ASSERT_NO_FATAL_FAILURE(Start({"sendmessage"}));
  Stop();
  SetProbeHostWindow(nullptr);
  EXPECT_TRUE(NotedInOrder({"shutdown", "sent " + std::to_string(probe::kAskAnswer), "returned"}));
}

// Under deaf-teardown the same send is not served while the teardown waits
// for the app: the app's bounded send comes back unanswered, and the
// teardown still ends once the app has returned.
TEST_F(Lifecycle, ADeafTeardownServesNothingTheAppSendsOnItsWayOut) {
  const ScopedStrictSwitches deaf("deaf-teardown");
  HostWindow host;
  SetProbeHostWindow(host.get());
  ASSERT_NO_FATAL_FAILURE(Start({"sendmessage-bounded"}));
  Stop();
  SetProbeHostWindow(nullptr);
  EXPECT_TRUE(NotedInOrder({"shutdown", "sent-bounded 0", "returned"}));
}

struct DestructionLog {
  static std::vector<FlutterDesktopPluginRegistrarRef>& Destroyed() {
    static std::vector<FlutterDesktopPluginRegistrarRef> destroyed;
    return destroyed;
  }
  static void OnDestroyed(FlutterDesktopPluginRegistrarRef registrar) {
    Destroyed().push_back(registrar);
    // A plugin going down removes its channel handler and delegate.
    FlutterDesktopMessengerSetCallback(FlutterDesktopPluginRegistrarGetMessenger(registrar),
                                       "plugin/channel", nullptr, nullptr);
  }
};

TEST_F(Lifecycle, EndingTheEngineRunsEachRegistrarsDestructionHandlerOnce) {
  struct Case {
    const char* name;
    bool with_controller;
  };
  const Case cases[] = {{"destroying the controller", true},
                        {"destroying an engine never started", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DestructionLog::Destroyed().clear();
    FlutterDesktopEngineRef engine = MakeEngine({"idle"});
    FlutterDesktopPluginRegistrarRef a = FlutterDesktopEngineGetPluginRegistrar(engine, "A");
    FlutterDesktopPluginRegistrarRef b = FlutterDesktopEngineGetPluginRegistrar(engine, "B");
    FlutterDesktopPluginRegistrarRef c_registrar =
        FlutterDesktopEngineGetPluginRegistrar(engine, "C");
    FlutterDesktopPluginRegistrarSetDestructionHandler(a, DestructionLog::OnDestroyed);
    FlutterDesktopPluginRegistrarSetDestructionHandler(c_registrar, DestructionLog::OnDestroyed);
    (void)b;  // no handler: nothing to call
    if (c.with_controller) {
      UniqueController controller(FlutterDesktopViewControllerCreate(100, 100, engine));
      ASSERT_NE(controller, nullptr);
      EXPECT_TRUE(DestructionLog::Destroyed().empty());
    } else {
      EXPECT_TRUE(FlutterDesktopEngineDestroy(engine));
    }
    EXPECT_EQ(DestructionLog::Destroyed(),
              (std::vector<FlutterDesktopPluginRegistrarRef>{a, c_registrar}));
  }
}

struct ClosingHandler {
  UniqueController* controller;
  static void OnMessage(FlutterDesktopMessengerRef, const FlutterDesktopMessage*, void* user_data) {
    static_cast<ClosingHandler*>(user_data)->controller->reset();
  }
};

// What the lenient engine forgives, as a real one may: without
// no-destroy-in-callback.
TEST_F(Lifecycle, AHandlerMayEndTheEngineItRunsIn) {
  const ScopedStrictSwitches lenient("deaf-teardown");
  // As a plugin that closes the window on request would.
  ASSERT_NO_FATAL_FAILURE(Start({"hold"}));
  ClosingHandler closing{&controller_};
  FlutterDesktopMessengerSetCallback(messenger_, probe::kHoldChannel, ClosingHandler::OnMessage,
                                     &closing);
  ASSERT_TRUE(PumpMessagesUntil([&] { return controller_ == nullptr; }));
  EXPECT_TRUE(NotedInOrder({"hold 1 0", "event 1", "returned"}));
}

// The limit is the lenient teardown's: without deaf-teardown.
TEST_F(StubbornApp, DoesNotHoldUpDestroyAndCanStillCallTheEngineAfterwards) {
  const ScopedStrictSwitches lenient_teardown("no-destroy-in-callback");
  ResetEvent(ReleaseEvent());
  wchar_t app_path[MAX_PATH] = {};
  ASSERT_NO_FATAL_FAILURE(Start({"stubborn"}));
  FlutterDesktopEngineGetPluginRegistrar(engine_, "Stubborn");
  ASSERT_TRUE(PumpUntilNote("started"));
  HMODULE app = GetModuleHandleW(L"app.so");
  ASSERT_NE(app, nullptr);
  GetModuleFileNameW(app, app_path, MAX_PATH);

  Stop();  // returns after the bounded wait
  EXPECT_LT(Notes::Find("returned"), 0);
  EXPECT_NE(GetModuleHandleW(app_path), nullptr) << "library freed under a running app";

  SetEvent(ReleaseEvent());
  ASSERT_TRUE(SleepUntilNote("returned"));
  EXPECT_TRUE(NotedInOrder(
      {"late-send 1", "late-event 1", "late-view 0", "late-query Stubborn\n", "returned"}));
  // Once the app is out of its code, its library goes.
  const ULONGLONG deadline = GetTickCount64() + 5000;
  while (GetModuleHandleW(app_path) != nullptr && GetTickCount64() < deadline) Sleep(10);
  EXPECT_EQ(GetModuleHandleW(app_path), nullptr);
}

}  // namespace
}  // namespace orvat::test
