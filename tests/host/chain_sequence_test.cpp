// The main window's messages as they pass its whole chain: the frame
// controller in front, Win32Window's class procedure, FlutterWindow handing
// them to the stand-in engine's top-level hook, which offers them to a
// plugin's delegate, then Win32Window's handler and the default window
// procedure. Each test flushes, acts and compares what was sent, posted,
// offered and passed on with a named table.
//
// The frame controller takes the first main window of a process and no
// other, as in orvat.exe, so every test runs in a process of its own
// (tests/host/CMakeLists.txt names each one).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>

#include "embedding/flutter_desktop_api.h"
#include "embedding/plugin.h"
#include "embedding/plugin_registrar_windows.h"
#include "frame/frame_command.h"
#include "handover/handover_protocol.h"
#include "host/flutter_window.h"
#include "import_patch.h"
#include "message_pump.h"
#include "message_recorder.h"

namespace orvat::test {

namespace {

using TopLevelHookFn = bool (*)(FlutterDesktopViewControllerRef, HWND, UINT, WPARAM, LPARAM,
                                LRESULT*);

// The engine's own, looked up apart from the patched import.
const TopLevelHookFn kEngineTopLevelHook =
    reinterpret_cast<TopLevelHookFn>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"flutter_windows.dll"),
                       "FlutterDesktopViewControllerHandleTopLevelWindowProc")));

bool LoggedTopLevelHook(FlutterDesktopViewControllerRef controller, HWND hwnd, UINT message,
                        WPARAM wParam, LPARAM lParam, LRESULT* result) noexcept {
  Recorder().Record(Seen::kEngineHook, message, wParam, lParam);
  return kEngineTopLevelHook(controller, hwnd, message, wParam, lParam, result);
}

// Logs what the host offers the engine's top-level hook (kEngineHook), with or
// without a delegate behind it, while alive.
class EngineHookSpy {
 public:
  EngineHookSpy()
      : patch_(GetModuleHandleW(nullptr), "flutter_windows.dll",
               "FlutterDesktopViewControllerHandleTopLevelWindowProc",
               reinterpret_cast<void*>(&LoggedTopLevelHook)) {}
  bool active() const { return patch_.active(); }

 private:
  ImportPatch patch_;
};

// Marks the engine's release, when its registrar lets go of the plugins, with
// whether the quit message was queued by then.
struct ReleaseMarker : flutter::Plugin {
  ~ReleaseMarker() override { Recorder().Mark(kMarkEngineReleased, QuitMessagePending()); }
};

// A title request as the app hands one over: the block and the text from the
// process heap, both the window's from then on.
template <std::size_t N>
const FrameTitleRequest* NewTitleRequest(const wchar_t (&title)[N]) {
  auto* text = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, sizeof(title)));
  std::memcpy(text, title, sizeof(title));
  auto* request =
      static_cast<FrameTitleRequest*>(HeapAlloc(GetProcessHeap(), 0, sizeof(FrameTitleRequest)));
  request->title = text;
  return request;
}

SIZE ClientSize(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

// What each table compares: the messages sent to the two windows, posted to
// the main window, offered to the delegate and passed to the default
// procedure. Markers always count.
constexpr std::initializer_list<Seen> kThroughTheDelegate = {
    Seen::kSentMain, Seen::kPostedMain, Seen::kDelegate, Seen::kDefaultMain, Seen::kSentView};
// At the window's end, also what the engine's hook is offered, delegate or
// not, and the quit message.
constexpr std::initializer_list<Seen> kToTheEnd = {Seen::kSentMain, Seen::kEngineHook,
                                                   Seen::kDelegate, Seen::kDefaultMain,
                                                   Seen::kSentView, Seen::kPostedThread};

ExpectedMessage ViewSentSize(SIZE size) {
  return {Seen::kSentView, WM_SIZE, kLParam, 0, SizeParam(size.cx, size.cy)};
}

// The frame controller's forced resize of the view: one pixel more, then
// exactly the client area.
ExpectedSequence ViewResizedThroughChange(SIZE client) {
  return {ViewSentSize({client.cx + 1, client.cy + 1}), ViewSentSize(client)};
}

// The window takes a new size: the frame controller answers the size limits
// itself, so nobody behind it is asked; the change is told along the chain to
// the default procedure, which makes WM_SIZE of it; the engine's hook leaves
// WM_SIZE to Win32Window, which fits the view to the client area and answers.
ExpectedSequence WindowResized(SIZE client) {
  const LPARAM size = SizeParam(client.cx, client.cy);
  return {
      {Seen::kSentMain, WM_GETMINMAXINFO},
      {Seen::kSentMain, WM_WINDOWPOSCHANGED},
      {Seen::kDelegate, WM_WINDOWPOSCHANGED},
      {Seen::kDefaultMain, WM_WINDOWPOSCHANGED},
      {Seen::kSentMain, WM_SIZE, kParams, SIZE_RESTORED, size},
      {Seen::kDelegate, WM_SIZE, kParams, SIZE_RESTORED, size},
      ViewSentSize(client),
  };
}

// A command carried out by the frame controller and then passed on: offered
// to the delegate, which leaves it, and on to the default procedure, as no
// handler behind the engine knows it.
ExpectedSequence CommandPassedOn(WPARAM code, const void* request) {
  const LPARAM lParam = reinterpret_cast<LPARAM>(request);
  return {
      {Seen::kDelegate, WM_FRAME_COMMAND, kParams, code, lParam},
      {Seen::kDefaultMain, WM_FRAME_COMMAND, kParams, code, lParam},
  };
}

// The host's teardown at WM_DESTROY, after the chain has answered it: the
// engine goes first, its view with it. The notice of the view's end reaches
// the default procedure but no longer the engine, which is already let go
// (whether Windows tells a parent that is itself going is not known here).
// The engine is released before the quit is asked for; the main window's
// last message follows, and then the quit message is there to take.
const ExpectedSequence kHostTeardown = {
    {Seen::kSentMain, WM_PARENTNOTIFY, kWParam | kOptional, WM_DESTROY},
    {Seen::kDefaultMain, WM_PARENTNOTIFY, kWParam | kOptional, WM_DESTROY},
    {Seen::kSentView, WM_DESTROY},
    {Seen::kSentView, WM_NCDESTROY},
    {Seen::kMarker, kMarkEngineReleased, kWParam, false},
    {Seen::kSentMain, WM_NCDESTROY},
    {Seen::kDefaultMain, WM_NCDESTROY},
    {Seen::kPostedThread, WM_QUIT, kWParam, 0},
};

// The property the frame controller sets on the main window it takes.
constexpr wchar_t kFrameControllerMark[] = L"BitsDojoWindow";

class ChainSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    DrainQuitMessages();
    ASSERT_TRUE(window_.Open(L"Orvat", {10, 10}, {500, 600}));
    ASSERT_NE(GetPropW(main_window(), kFrameControllerMark), nullptr)
        << "the frame controller did not take this window: is this test alone in its process?";
    window_.SetQuitWhenClosed(true);
    Registrar()->AddPlugin(std::make_unique<ReleaseMarker>());
    ASSERT_TRUE(default_procedure_.active());
    ASSERT_TRUE(engine_hook_.active());
  }

  void TearDown() override {
    window_.Teardown();
    DrainQuitMessages();
    Recorder().Flush();
  }

  flutter::PluginRegistrarWindows* Registrar() {
    return flutter::PluginRegistrarManager::GetInstance()->GetRegistrar(
        window_.view_controller()->engine()->GetRegistrarForPlugin("ChainSequencePlugin"));
  }

  // A plugin's delegate that logs what the engine's hook offers it and answers
  // WM_DESTROY with `destroy_answer`, when there is one, and nothing else.
  void RegisterLoggingDelegate(std::optional<LRESULT> destroy_answer = std::nullopt) {
    Registrar()->RegisterTopLevelWindowProcDelegate(
        [destroy_answer](HWND, UINT message, WPARAM wParam,
                         LPARAM lParam) -> std::optional<LRESULT> {
          Recorder().Record(Seen::kDelegate, message, wParam, lParam);
          return message == WM_DESTROY ? destroy_answer : std::nullopt;
        });
  }

  // Destroys the window as a close does, and takes the quit message if it
  // was posted.
  void DestroyTheWindow() {
    Recorder().Flush();
    DestroyWindow(main_window());
    DrainQuitMessages();
  }

  HWND main_window() const { return window_.window_handle(); }

 private:
  FlutterWindow window_{flutter::ProjectPaths(L"data")};
  SentMessageSpy sent_;
  PostedMessageSpy posted_;
  DefaultProcedureSpy default_procedure_;
  EngineHookSpy engine_hook_;
};

TEST_F(ChainSequence, ResizeReachesTheViewBehindTheEnginesHook) {
  RegisterLoggingDelegate();
  Recorder().Flush();
  SetWindowPos(main_window(), nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  EXPECT_TRUE(SequenceIsExactly(kThroughTheDelegate, WindowResized(ClientSize(main_window())),
                                {&kFrameUpkeep, &kPlacementNotices}));
}

// Wine never sends WM_DPICHANGED; the test does, as Windows would on a move
// to a monitor of another DPI.
TEST_F(ChainSequence, DpiChangeResizesTheViewBeforeTheHostAppliesTheRectangle) {
  RegisterLoggingDelegate();
  const SIZE client_before = ClientSize(main_window());
  RECT suggested;
  GetWindowRect(main_window(), &suggested);
  suggested.right += 100;
  suggested.bottom += 50;
  const WPARAM dpi = MAKEWPARAM(144, 144);
  const auto rectangle = reinterpret_cast<LPARAM>(&suggested);
  Recorder().Flush();
  SendMessageW(main_window(), WM_DPICHANGED, dpi, rectangle);

  const SIZE client_after = ClientSize(main_window());
  EXPECT_EQ(client_after.cx, client_before.cx + 100);
  EXPECT_EQ(client_after.cy, client_before.cy + 50);
  const ExpectedSequence kDpiChanged = Joined({
      {{Seen::kSentMain, WM_DPICHANGED, kParams, dpi, rectangle}},
      ViewResizedThroughChange(client_before),
      // Offered on, answered by Win32Window: never the default procedure's.
      {{Seen::kDelegate, WM_DPICHANGED, kParams, dpi, rectangle}},
      WindowResized(client_after),
  });
  EXPECT_TRUE(
      SequenceIsExactly(kThroughTheDelegate, kDpiChanged, {&kFrameUpkeep, &kPlacementNotices}));
}

// A title posted, as the app's thread would post it, and a sync sent: each
// carried out in front of the chain, then passed along it.
TEST_F(ChainSequence, WindowCommandIsCarriedOutThenPassedOn) {
  RegisterLoggingDelegate();
  const SIZE client = ClientSize(main_window());
  const FrameTitleRequest* retitle = NewTitleRequest(L"Orvat retitled");
  Recorder().Flush();
  PostMessageW(main_window(), WM_FRAME_COMMAND, FRAME_CMD_SET_TITLE,
               reinterpret_cast<LPARAM>(retitle));
  // Posted by this thread, so queued: delivered here without waiting.
  PumpPendingMessages();
  SendMessageW(main_window(), WM_FRAME_COMMAND, FRAME_CMD_SYNC_CONTENT, 0);

  const auto title_param = reinterpret_cast<LPARAM>(retitle);
  const ExpectedSequence kRetitledThenSynced = Joined({
      {{Seen::kPostedMain, WM_FRAME_COMMAND, kParams, FRAME_CMD_SET_TITLE, title_param},
       // The frame controller retitles the window through the whole chain;
       // the default procedure keeps the text.
       {Seen::kSentMain, WM_SETTEXT},
       {Seen::kDelegate, WM_SETTEXT},
       {Seen::kDefaultMain, WM_SETTEXT}},
      CommandPassedOn(FRAME_CMD_SET_TITLE, retitle),
      {{Seen::kSentMain, WM_FRAME_COMMAND, kParams, FRAME_CMD_SYNC_CONTENT, 0}},
      ViewResizedThroughChange(client),
      CommandPassedOn(FRAME_CMD_SYNC_CONTENT, nullptr),
  });
  EXPECT_TRUE(SequenceIsExactly(kThroughTheDelegate, kRetitledThenSynced,
                                {&kFrameUpkeep, &kPlacementNotices}));
  wchar_t title[32] = {};
  GetWindowTextW(main_window(), title, 32);
  EXPECT_STREQ(title, L"Orvat retitled");
}

// A later start's handover is the host's own message: it is answered before
// the engine's hook sees it, so no plugin's delegate can take it from the
// app, nor does it reach the default procedure. Any other WM_COPYDATA goes
// the whole way, as every message does.
TEST_F(ChainSequence, HandoverIsAnsweredBeforeTheEnginesHookAndAnyDelegate) {
  RegisterLoggingDelegate();
  // This process is no later start: the handover is refused, after it was
  // taken from the chain.
  HandoverNotice notice = {GetCurrentProcessId(), 0, 4};
  COPYDATASTRUCT handover = {kHandoverCopyDataTag, sizeof(notice), &notice};
  COPYDATASTRUCT other = {kHandoverCopyDataTag + 1, sizeof(notice), &notice};
  // Told apart by wParam (the sender's window; any value here): Wine 10
  // hands every procedure a copy of the structure, even from this thread.
  const WPARAM kHandover = 1, kOther = 2;
  Recorder().Flush();
  EXPECT_EQ(
      SendMessageW(main_window(), WM_COPYDATA, kHandover, reinterpret_cast<LPARAM>(&handover)), 0);
  EXPECT_EQ(SendMessageW(main_window(), WM_COPYDATA, kOther, reinterpret_cast<LPARAM>(&other)),
            FALSE);

  const ExpectedSequence kHandoverTakenFirst = {
      {Seen::kSentMain, WM_COPYDATA, kWParam, kHandover},
      {Seen::kSentMain, WM_COPYDATA, kWParam, kOther},
      {Seen::kEngineHook, WM_COPYDATA, kWParam, kOther},
      {Seen::kDelegate, WM_COPYDATA, kWParam, kOther},
      {Seen::kDefaultMain, WM_COPYDATA, kWParam, kOther},
  };
  EXPECT_TRUE(
      SequenceIsExactly({Seen::kSentMain, Seen::kEngineHook, Seen::kDelegate, Seen::kDefaultMain},
                        kHandoverTakenFirst, {&kFrameUpkeep}));
}

// WM_DESTROY, as every message, goes to the engine's hook first; Win32Window
// answers it without the default procedure.
TEST_F(ChainSequence, DestructionGoesToTheEngineThenToTheTeardown) {
  DestroyTheWindow();

  const ExpectedSequence kDestroyed = Joined({
      {{Seen::kSentMain, WM_DESTROY}, {Seen::kEngineHook, WM_DESTROY}},
      kHostTeardown,
  });
  EXPECT_TRUE(
      SequenceIsExactly(kToTheEnd, kDestroyed, {&kFrameUpkeep, &kPlacementNotices, &kActivation}));
}

// A delegate's answer ends WM_DESTROY's way along the chain, not the host's
// teardown, which follows all the same.
TEST_F(ChainSequence, DestructionADelegateAnswersStillEndsInTheTeardown) {
  RegisterLoggingDelegate(7);
  DestroyTheWindow();

  const ExpectedSequence kDestroyed = Joined({
      {{Seen::kSentMain, WM_DESTROY},
       {Seen::kEngineHook, WM_DESTROY},
       {Seen::kDelegate, WM_DESTROY}},
      kHostTeardown,
  });
  EXPECT_TRUE(
      SequenceIsExactly(kToTheEnd, kDestroyed, {&kFrameUpkeep, &kPlacementNotices, &kActivation}));
}

}  // namespace

}  // namespace orvat::test
