// The view window: how it is made, what it passes to the app, what it
// paints; and the hooks plugins get through their registrars.
#include <gtest/gtest.h>

#include "app_test.h"
#include "palette.h"
#include "probe_protocol.h"

namespace orvat::test {
namespace {

using ViewWindow = AppTest;
using TopLevelDelegates = AppTest;
using Registrars = AppTest;

// Drives a view through the C interface on the test's own thread and compares what the window
// system, the app's notes and the painted pixels say about it. Start launches the probe app with a
// scenario name as its first argument, after which the view window, engine and controller are
// there to use. Tests that depend on the app pump messages until it notes "done", and only then
// read the notes. The delegate tests call the controller's top-level handler directly, while the
// registrar test builds its own engine so that it can look before a view exists.
TEST_F(ViewWindow, IsMadeOnTheCallingThreadWithAParameterAndTheRequestedSize) {
  // The log must exist before Start, because its hook sees only windows created while it lives.
  WindowCreationLog log;
  // Width and height differ, so swapped arguments would show.
  ASSERT_NO_FATAL_FAILURE(Start({"idle"}, 321, 123));

  // The hook is this thread's own: whatever it saw was made on this thread.
  int views = 0;
  for (const WindowCreationLog::Creation& creation : log.creations()) {
    if (creation.class_name == L"FLUTTERVIEW") {
      ++views;
      EXPECT_EQ(creation.window, view_window_);
      EXPECT_NE(creation.parameter, nullptr);
      EXPECT_EQ(creation.width, 321);
      EXPECT_EQ(creation.height, 123);
    } else {
      // Hooks that capture windows by their creation parameter must not take
      // the engine's other windows for the view.
      EXPECT_EQ(creation.parameter, nullptr)
          << "class " << testing::PrintToString(creation.class_name);
    }
  }
  // Without this count the loop would also pass when no view was created at all.
  EXPECT_EQ(views, 1);
  EXPECT_EQ(ViewWindowsOfThisProcess(), 1);
  EXPECT_EQ(GetWindowThreadProcessId(view_window_, nullptr), window_thread_);
  RECT client{};
  GetClientRect(view_window_, &client);
  // The client area equals the whole requested size, so no border or caption takes space from it.
  EXPECT_EQ(client.right, 321);
  EXPECT_EQ(client.bottom, 123);
  const LONG style = GetWindowLongW(view_window_, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_TRUE(style & WS_VISIBLE);

  // Adopted by the host as it is, the view belongs to the host's window.
  HostWindow host;
  SetParent(view_window_, host.get());
  // GetParent returns the owner for a popup and the parent for a child, so GetAncestor is asked as
  // well for the true parent and the root.
  EXPECT_EQ(GetParent(view_window_), host.get());
  EXPECT_EQ(GetAncestor(view_window_, GA_PARENT), host.get());
  EXPECT_EQ(GetAncestor(view_window_, GA_ROOT), host.get());
  // Stop runs while the host still lives. Destroying the host first would take its child window
  // along, and the IsWindow check would then say nothing about Stop.
  Stop();
  EXPECT_FALSE(IsWindow(view_window_));
  EXPECT_EQ(ViewWindowsOfThisProcess(), 0);
}

TEST_F(ViewWindow, PassesLeftButtonAndMovesToTheAppInClientCoordinates) {
  ASSERT_NO_FATAL_FAILURE(Start({"pointer"}));
  // Posted messages wait in this thread's queue in order, so the view handles them once
  // PumpUntilNote runs the loop.
  PostMessageW(view_window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  PostMessageW(view_window_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 40));
  // Captured and released outside the view: coordinates are signed.
  PostMessageW(view_window_, WM_LBUTTONUP, 0, MAKELPARAM(-5, 60));
  ASSERT_TRUE(PumpUntilNote("done"));
  // Each line is action, x, y. The -5 travels as the 16-bit word 0xFFFB and would arrive as 65531
  // if it were read unsigned.
  EXPECT_EQ(Notes::WithPrefix("pointer "),
            (std::vector<std::string>{"1 10 20", "3 30 40", "2 -5 60"}));
}

TEST_F(ViewWindow, PaintsTheAppsTextAndThenTellsTheAppSo) {
  HostWindow host;
  ASSERT_NO_FATAL_FAILURE(Start({"paint"}, 300, 200));
  // Worked out from the current theme setting, so the test holds under a light and a dark theme
  // alike.
  const COLORREF background = orvat::standin::engine::PaletteForAppsUseLightTheme(
                                  orvat::standin::engine::ReadAppsUseLightTheme())
                                  .background;

  SetParent(view_window_, host.get());
  ShowWindow(host.get(), SW_SHOW);
  ASSERT_TRUE(PumpUntilNote("done"));
  EXPECT_GE(Notes::Find("view 1"), 0);
  // The scenario notes "done" even if its wait for a frame ended in shutdown, so the frame needs
  // its own check. Find gives -1 for a missing line.
  EXPECT_GE(Notes::Find("frame"), 0);
  const ClientPixels painted = PrintClient(view_window_);
  EXPECT_EQ(painted.at(0, 0), background);
  EXPECT_GT(painted.CountNot(background), 0u) << "no text painted";
}

// A delegate that says which of them ran and handles the messages it is told to.
struct Delegate {
  std::string name;
  std::vector<UINT> handles;
  LRESULT answer;
  // Not owned. The delegates of one test share this list, so it shows the order in which they were
  // offered a message.
  std::vector<std::string>* offered;

  // Static so that it fits the C callback type; the instance comes back through user_data. The
  // name is recorded before the message is looked at, so refusals are logged too, and the result
  // is written only when the message is handled.
  static bool Offer(HWND, UINT message, WPARAM, LPARAM, void* user_data, LRESULT* result) {
    auto* self = static_cast<Delegate*>(user_data);
    self->offered->push_back(self->name);
    for (const UINT handled : self->handles) {
      if (handled == message) {
        *result = self->answer;
        return true;
      }
    }
    return false;
  }
  // The same thing through a second function, as a second plugin would have.
  static bool OfferToo(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* user_data,
                       LRESULT* result) {
    return Offer(window, message, wParam, lParam, user_data, result);
  }
};

TEST_F(TopLevelDelegates, AreOfferedInRegistrationOrderUntilOneHandles) {
  ASSERT_NO_FATAL_FAILURE(Start({"idle"}));
  constexpr UINT kFirst = WM_USER + 1;
  constexpr UINT kSecond = WM_USER + 2;
  constexpr UINT kNobody = WM_USER + 3;
  std::vector<std::string> offered;
  Delegate quiet{"quiet", {}, 0, &offered};
  Delegate first{"first", {kFirst}, 42, &offered};
  Delegate everything{"everything", {kFirst, kSecond}, 7, &offered};

  FlutterDesktopPluginRegistrarRef one = FlutterDesktopEngineGetPluginRegistrar(engine_, "One");
  FlutterDesktopPluginRegistrarRef two = FlutterDesktopEngineGetPluginRegistrar(engine_, "Two");
  // One function shared by two registrars, told apart by user data.
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(one, Delegate::Offer, &quiet);
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(two, Delegate::Offer, &first);
  // Registered last, though through the first registrar, so order must hold across registrars.
  // Grouped by registrar, this delegate would see kFirst before "first" did and answer 7 instead
  // of 42.
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(one, Delegate::OfferToo,
                                                                  &everything);

  struct Step {
    const char* before;  // "": nothing; else which registration to remove first
    UINT message;
    bool handled;
    LRESULT result;
    std::vector<std::string> offered;
  };
  // Removals add up from step to step. The fourth step drops "everything", which leaves nobody for
  // kSecond; the fifth drops "first" while "quiet" stays, although both were registered with the
  // same function.
  const Step steps[] = {
      {"", kFirst, true, 42, {"quiet", "first"}},
      {"", kSecond, true, 7, {"quiet", "first", "everything"}},
      {"", kNobody, false, -1, {"quiet", "first", "everything"}},
      {"one/OfferToo", kSecond, false, -1, {"quiet", "first"}},
      {"two/Offer", kFirst, false, -1, {"quiet"}},
  };
  HostWindow host;
  for (const Step& step : steps) {
    if (std::string(step.before) == "one/OfferToo") {
      FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(one, Delegate::OfferToo);
    } else if (std::string(step.before) == "two/Offer") {
      FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(two, Delegate::Offer);
    }
    offered.clear();
    // No delegate answers -1, so finding it afterwards shows that an unhandled message left the
    // result untouched.
    LRESULT result = -1;
    EXPECT_EQ(FlutterDesktopViewControllerHandleTopLevelWindowProc(controller_.get(), host.get(),
                                                                   step.message, 0, 0, &result),
              step.handled)
        << "message " << step.message << " after '" << step.before << "'";
    EXPECT_EQ(result, step.result)
        << "message " << step.message << " after '" << step.before << "'";
    EXPECT_EQ(offered, step.offered)
        << "message " << step.message << " after '" << step.before << "'";
  }
}

// Removes its own registration from inside the call and declines the message, so the engine has to
// go on to the next delegate from a list that has just changed.
struct SelfRemovingDelegate {
  FlutterDesktopPluginRegistrarRef registrar;
  int calls = 0;
  static bool Offer(HWND, UINT, WPARAM, LPARAM, void* user_data, LRESULT*) {
    auto* self = static_cast<SelfRemovingDelegate*>(user_data);
    ++self->calls;
    FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(self->registrar, Offer);
    return false;
  }
};

TEST_F(TopLevelDelegates, MayUnregisterWhileBeingOffered) {
  ASSERT_NO_FATAL_FAILURE(Start({"idle"}));
  std::vector<std::string> offered;
  Delegate after{"after", {WM_USER}, 5, &offered};
  SelfRemovingDelegate once{FlutterDesktopEngineGetPluginRegistrar(engine_, "Once")};
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
      once.registrar, SelfRemovingDelegate::Offer, &once);
  // Registered second on purpose: it is the entry that would be skipped if the removal shifted the
  // list under the engine's loop.
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
      FlutterDesktopEngineGetPluginRegistrar(engine_, "After"), Delegate::Offer, &after);
  // The first round runs both delegates, the second only "after". That gives one call for the
  // removed delegate and two entries in the list.
  for (int round = 0; round < 2; ++round) {
    LRESULT result = 0;
    EXPECT_TRUE(FlutterDesktopViewControllerHandleTopLevelWindowProc(controller_.get(), nullptr,
                                                                     WM_USER, 0, 0, &result));
    EXPECT_EQ(result, 5);
  }
  EXPECT_EQ(once.calls, 1);
  EXPECT_EQ(offered, (std::vector<std::string>{"after", "after"}));
}

TEST_F(Registrars, ShareTheEnginesMessengerAndTheViewOnceThereIsOne) {
  FlutterDesktopEngineRef engine = MakeEngine({"idle"});
  FlutterDesktopPluginRegistrarRef early = FlutterDesktopEngineGetPluginRegistrar(engine, "Early");
  // An engine without a view is a valid state, and its registrars then report a null view but
  // already have the messenger.
  EXPECT_EQ(FlutterDesktopPluginRegistrarGetView(early), nullptr);
  EXPECT_EQ(FlutterDesktopPluginRegistrarGetMessenger(early),
            FlutterDesktopEngineGetMessenger(engine));

  controller_.reset(FlutterDesktopViewControllerCreate(200, 100, engine));
  ASSERT_NE(controller_, nullptr);
  EXPECT_EQ(FlutterDesktopViewControllerGetEngine(controller_.get()), engine);
  FlutterDesktopViewRef view = FlutterDesktopViewControllerGetView(controller_.get());
  ASSERT_NE(view, nullptr);
  EXPECT_NE(FlutterDesktopViewGetHWND(view), nullptr);
  FlutterDesktopPluginRegistrarRef late = FlutterDesktopEngineGetPluginRegistrar(engine, "Late");
  // The early registrar was fetched before the view existed, so it must look the view up when
  // asked rather than keep the null it first reported.
  for (FlutterDesktopPluginRegistrarRef registrar : {early, late}) {
    EXPECT_EQ(FlutterDesktopPluginRegistrarGetView(registrar), view);
    EXPECT_EQ(FlutterDesktopPluginRegistrarGetMessenger(registrar),
              FlutterDesktopEngineGetMessenger(engine));
    EXPECT_NE(FlutterDesktopRegistrarGetTextureRegistrar(registrar), nullptr);
  }
}

}  // namespace
}  // namespace orvat::test
