// FlutterWindow with the engine running a test app in this process.
#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "embedding/plugin.h"
#include "embedding/plugin_registrar_windows.h"
#include "host/flutter_window.h"
#include "message_pump.h"

namespace orvat::test {

namespace {

// Drives a real FlutterWindow through opening, resizing, a font change and closing, and checks the
// window, its view and how long the engine lives. The tests reach the engine by two routes: a
// message to the running app, whose answer needs the message loop pumped, and a plugin registrar,
// through which they add a window-message delegate or a plugin whose destructor reports the
// engine's release. The quit message belongs to the thread, not to a window, so tests that look
// for it drain it before they start and again once they have seen it.
flutter::ProjectPaths TestProject() { return flutter::ProjectPaths(L"data"); }

// Asks the query app for one of the engine's records and pumps messages until
// the answer is back.
std::string QueryEngine(FlutterWindow& window, const std::string& what) {
  // The reply handler writes into this local by reference and runs from the message loop, so the
  // function has to pump until the answer is in.
  std::optional<std::string> answer;
  window.view_controller()->engine()->messenger()->Send(
      "test/query", reinterpret_cast<const uint8_t*>(what.data()), what.size(),
      [&answer](const uint8_t* data, size_t size) {
        answer = std::string(reinterpret_cast<const char*>(data), size);
      });
  PumpMessagesUntil([&answer] { return answer.has_value(); });
  // If pumping ends without a reply, this text turns up in the caller's failed comparison.
  return answer.value_or("<no answer>");
}

// Needs a window that still has its view controller; once the window is destroyed, that pointer is
// null.
flutter::PluginRegistrarWindows* TestRegistrar(FlutterWindow& window) {
  return flutter::PluginRegistrarManager::GetInstance()->GetRegistrar(
      window.view_controller()->engine()->GetRegistrarForPlugin("HostTestPlugin"));
}

RECT ChildRectInParent(HWND child, HWND parent) {
  RECT rect;
  GetWindowRect(child, &rect);
  // The RECT is mapped as two points, top left and bottom right: with the parent's client origin
  // at screen (18, 41), a child at (18, 41) comes out at (0, 0).
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

TEST(FlutterWindow, HostsTheViewMadeForTheClientArea) {
  FlutterWindow window(TestProject());
  ASSERT_TRUE(window.Open(L"Orvat", {10, 10}, {500, 600}));
  HWND hwnd = window.window_handle();
  HWND view = window.view_controller()->view()->GetNativeWindow();
  ASSERT_NE(view, nullptr);

  wchar_t class_name[32] = {};
  GetClassNameW(view, class_name, 32);
  EXPECT_STREQ(class_name, L"FLUTTERVIEW");
  EXPECT_EQ(GetAncestor(view, GA_PARENT), hwnd);
  EXPECT_EQ(window.content_window(), view);
  EXPECT_FALSE(IsWindowVisible(hwnd));

  RECT client, frame;
  GetClientRect(hwnd, &client);
  GetWindowRect(hwnd, &frame);
  const RECT placed = ChildRectInParent(view, hwnd);
  // A client rectangle starts at (0, 0), so its right and bottom are its width and height.
  EXPECT_EQ(placed.right - placed.left, client.right);
  EXPECT_EQ(placed.bottom - placed.top, client.bottom);
  // The client area, not the window: smaller by the frame and the caption.
  EXPECT_LT(client.right, frame.right - frame.left);
  EXPECT_LT(client.bottom, frame.bottom - frame.top);
}

TEST(FlutterWindow, MessagesTheEngineAnswersNeverReachTheBaseHandler) {
  FlutterWindow window(TestProject());
  ASSERT_TRUE(window.Open(L"Orvat", {10, 10}, {500, 600}));
  HWND hwnd = window.window_handle();
  HWND view = window.content_window();
  const RECT before = ChildRectInParent(view, hwnd);

  TestRegistrar(window)->RegisterTopLevelWindowProcDelegate(
      [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // 42 is an arbitrary answer; getting it back from SendMessageW shows that the delegate's
        // result was returned unchanged.
        if (message == WM_SIZE) return 42;
        return std::nullopt;
      });

  EXPECT_EQ(SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 100)), 42);
  // The message sent above left the client area as it was, so a view fitted to it would not have
  // changed either. This real resize does change it and brings its own WM_SIZE, so an unchanged
  // view width shows the base handler was skipped.
  SetWindowPos(hwnd, nullptr, 0, 0, 800, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT after = ChildRectInParent(view, hwnd);
  EXPECT_EQ(after.right - after.left, before.right - before.left) << "the base resized the view";
}

// WM_DESTROY is the exception: a plugin's delegate sees it first and may
// answer it, and the host still releases the engine and ends its loop, or
// the process would outlive its window.
TEST(FlutterWindow, TheHostEndsWhenADelegateAnswersTheWindowsDestruction) {
  DrainQuitMessages();
  auto window = std::make_unique<FlutterWindow>(TestProject());
  ASSERT_TRUE(window->Open(L"Orvat", {10, 10}, {500, 600}));
  window->SetQuitWhenClosed(true);
  // The delegate captures nothing and reports through statics, which keep their values between
  // runs and so are set afresh before it is registered.
  static FlutterWindow* seen_by;
  static bool engine_there_when_delegate_saw_it;
  seen_by = window.get();
  engine_there_when_delegate_saw_it = false;
  TestRegistrar(*window)->RegisterTopLevelWindowProcDelegate(
      [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_DESTROY) return std::nullopt;
        engine_there_when_delegate_saw_it = seen_by->view_controller() != nullptr;
        return 7;
      });

  DestroyWindow(window->window_handle());
  EXPECT_TRUE(engine_there_when_delegate_saw_it) << "the delegate did not see WM_DESTROY first";
  EXPECT_EQ(window->view_controller(), nullptr) << "the engine outlived the window";
  EXPECT_EQ(window->window_handle(), nullptr);
  EXPECT_TRUE(QuitMessagePending()) << "the message loop would never end";
  DrainQuitMessages();
  // Destroying the object after its window has gone must not post a second quit message.
  window.reset();
  EXPECT_FALSE(QuitMessagePending());
}

TEST(FlutterWindow, FontChangeReloadsTheEnginesFontsOnce) {
  FlutterWindow window(TestProject());
  ASSERT_TRUE(window.Open(L"Orvat", {10, 10}, {500, 600}));
  EXPECT_EQ(QueryEngine(window, "font-reloads"), "0\n");
  EXPECT_EQ(SendMessageW(window.window_handle(), WM_FONTCHANGE, 0, 0), 0);
  // Exactly one more than before: a single WM_FONTCHANGE must not reload the fonts twice.
  EXPECT_EQ(QueryEngine(window, "font-reloads"), "1\n");
}

// Notes, when the engine destroys its registrars, whether the quit message
// was already posted.
struct QuitProbe : flutter::Plugin {
  explicit QuitProbe(std::optional<bool>* quit_pending_at_destruction)
      : seen(quit_pending_at_destruction) {}
  ~QuitProbe() override { *seen = QuitMessagePending(); }
  std::optional<bool>* seen;
};

TEST(FlutterWindow, ClosingReleasesTheEngineBeforeTheQuitMessage) {
  DrainQuitMessages();
  // Declared before the window so that it outlives the plugin that writes to it. Empty means the
  // plugin was never destroyed, which is different from false, destroyed with no quit message
  // waiting.
  std::optional<bool> quit_pending_at_engine_shutdown;
  FlutterWindow window(TestProject());
  ASSERT_TRUE(window.Open(L"Orvat", {10, 10}, {500, 600}));
  window.SetQuitWhenClosed(true);
  TestRegistrar(window)->AddPlugin(std::make_unique<QuitProbe>(&quit_pending_at_engine_shutdown));

  // Sent rather than posted, so the whole teardown has run by the time the call returns.
  SendMessageW(window.window_handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(window.view_controller(), nullptr);
  ASSERT_TRUE(quit_pending_at_engine_shutdown.has_value()) << "the engine was not shut down";
  EXPECT_FALSE(*quit_pending_at_engine_shutdown);
  EXPECT_TRUE(QuitMessagePending());
  DrainQuitMessages();
}

// Run in a folder without data\app.so.
TEST(FlutterWindowWithoutApp, OpenFailsLeavingTheWindowHidden) {
  std::ostringstream captured;
  std::streambuf* original = std::cerr.rdbuf(captured.rdbuf());
  FlutterWindow window(TestProject());
  const bool opened = window.Open(L"Orvat", {10, 10}, {500, 600});
  // Restored before the checks, so that std::cerr no longer points at the local buffer if an
  // assertion leaves the test early.
  std::cerr.rdbuf(original);

  EXPECT_FALSE(opened);
  EXPECT_EQ(captured.str(), "Failed to create view controller.\n");
  ASSERT_NE(window.window_handle(), nullptr);
  EXPECT_FALSE(IsWindowVisible(window.window_handle()));
  EXPECT_EQ(window.content_window(), nullptr);
  // The controller object exists even after the failure; the missing view is what marks it as
  // unusable.
  EXPECT_EQ(window.view_controller()->view(), nullptr);
}

}  // namespace

}  // namespace orvat::test
