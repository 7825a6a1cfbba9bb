// Test app: ends and re-enters the host at awkward moments, as a user or an
// app would, and reports what it saw. The first entry argument names the
// scenario:
//   close-during-channel-drag  WM_CLOSE posted from another thread while
//                              the move loop of a "dragAppWindow" runs
//   close-during-table-drag    the same during a drag through the table;
//                              once it has returned, the app drags again
//                              while the window goes
//   sent-close-during-channel-drag, sent-close-during-table-drag
//                              the same with WM_CLOSE sent from another
//                              thread, which waits for its answer
//   foreign-close-during-table-drag
//                              WM_CLOSE sent from another process
//   table-drag-past-a-delegate a drag through the table while a plugin's
//                              delegate answers SC_MOVE itself
//   second-drag                a second "dragAppWindow", then a table drag,
//                              while the first drag's loop runs, the left
//                              button held down from this process meanwhile
//   sync-while-minimised       a resync command while the window is iconic
//   flood                      another process floods the window with
//                              commands, then closes it
//   close                      the app closes the window, nothing else
//   drags-inside-a-sent-move   another thread (or, with "process", another
//                              process) sends the window the move command,
//                              and while its loop runs inside that send a
//                              "dragAppWindow" and a table drag are asked
//                              for; then one more drag once it has ended
//   callback-nested-loop       (with the calling-back plugin) its handler
//                              runs a message loop of its own, and the app
//                              closes the window while it runs
//   callback-destroy           its handler destroys the main window
// A helper process reports when orvat.exe has exited ("EXITED_AT"), so the
// test can tell how long the close took.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "../clock.h"
#include "e2e_app.h"
#include "embedding/method_call.h"
#include "embedding/standard_method_codec.h"
#include "executable_folder.h"
#include "held_left_button.h"
#include "process_runner.h"

namespace orvat::test {

namespace {

constexpr DWORD kWaitMs = 10000;

std::wstring HexOfWindow(HWND window) {
  wchar_t text[32];
  swprintf(text, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
  return text;
}

// Starts a helper beside orvat.exe that shares this process's standard
// output, and lets it run on its own.
bool StartHelper(const wchar_t* name, const std::wstring& arguments) {
  return static_cast<bool>(StartProcess(ExecutableFolder() + name, arguments));
}

std::string DragCall(const char* tag) {
  const std::vector<uint8_t> call = flutter::StandardMethodCodec::GetInstance().EncodeMethodCall(
      flutter::MethodCall(ORVAT_WINDOW_DRAG, std::make_unique<flutter::EncodableValue>(tag)));
  return std::string(call.begin(), call.end());
}

const char* SendStatusName(int32_t status) {
  switch (status) {
    case ORVAT_SEND_REPLIED:
      return "replied";
    case ORVAT_SEND_CANCELLED:
      return "cancelled";
    default:
      return "failed";
  }
}

// Waits until `condition` holds; false after the test's patience ran out.
template <typename Condition>
bool WaitFor(Condition condition) {
  return e2e::WaitUntil(condition, kWaitMs);
}

// Whether the host's handler has the app's message with these bytes.
bool Delivered(const OrvatAppHost& host, const std::string& channel, const std::string& message) {
  const std::string entry = channel + " " + HexOf(message);
  for (const std::string& delivered : e2e::RecordEntries(host, ORVAT_QUERY_DELIVERED)) {
    if (delivered == entry) return true;
  }
  return false;
}

// The window shows, so that its move loop waits for the button.
void Show(HWND main_window) {
  e2e::SendPositionCommand(main_window, 100, 100, 500, 400, SWP_SHOWWINDOW);
  e2e::Report("VISIBLE %d", IsWindowVisible(main_window) ? 1 : 0);
}

// Which of the host's windows holds the mouse capture on its UI thread.
std::string CaptureHolder(HWND main_window, HWND view) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(main_window, nullptr), &info)) return "unknown";
  if (info.hwndCapture == nullptr) return "none";
  if (info.hwndCapture == view) return "view";
  if (info.hwndCapture == main_window) return "main";
  return "other";
}

// Where a user presses to drag the window: inside the view, which takes the
// capture while the button is down, as a real view may. Every drag must take
// it back on the UI thread before its loop runs. The window is kept above
// others, so that the press reaches it.
POINT InsideTheView(HWND main_window, HWND view) {
  e2e::KeepAboveOtherWindows(main_window);
  RECT client = {};
  GetClientRect(view, &client);
  POINT centre = {client.right / 2, client.bottom / 2};
  ClientToScreen(view, &centre);
  return centre;
}

// Move loops the engine saw start with the view still holding the capture.
void ReportLoopsWithViewCapture(const OrvatAppHost& host) {
  const std::vector<std::string> count =
      e2e::RecordEntries(host, ORVAT_QUERY_LOOPS_WITH_VIEW_CAPTURE);
  e2e::Report("LOOPS_WITH_VIEW_CAPTURE %s", count.empty() ? "?" : count[0].c_str());
}

// The press inside the view, once the view holds the capture.
class PressInsideTheView {
 public:
  PressInsideTheView(HWND main_window, HWND view) : button_(InsideTheView(main_window, view)) {
    e2e::Report("VIEW_CAPTURED %d",
                WaitFor([&] { return CaptureHolder(main_window, view) == "view"; }) ? 1 : 0);
  }

 private:
  HeldLeftButton button_;
};

enum class CloseBy { kPost, kSend, kSendFromAnotherProcess };

struct Closer {
  HWND main_window;
  HWND view;
  CloseBy how;
};

// Closes the window once the drag's loop runs: posted or sent from another
// thread, or sent from another process (which reports the moment itself).
// A sent close is answered once the window is gone, after the engine's
// teardown has waited for the app's thread, so that thread must not wait for
// the closer; and the engine unloads this library once the app has returned,
// so the closer holds the library until it has ended.
DWORD WINAPI CloseOnceTheLoopRuns(void* context) {
  const Closer closer = *static_cast<Closer*>(context);
  delete static_cast<Closer*>(context);
  HMODULE library = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCWSTR>(&CloseOnceTheLoopRuns), &library);
  const DWORD ui_thread = GetWindowThreadProcessId(closer.main_window, nullptr);
  e2e::Report("LOOP_SEEN %d", WaitFor([&] { return e2e::InMoveLoop(ui_thread); }) ? 1 : 0);
  e2e::Report("CAPTURE_IN_LOOP %s", CaptureHolder(closer.main_window, closer.view).c_str());
  switch (closer.how) {
    case CloseBy::kPost:
      e2e::Report("CLOSE_POSTED_AT %.3f", MachineMilliseconds());
      PostMessageW(closer.main_window, WM_CLOSE, 0, 0);
      break;
    case CloseBy::kSend: {
      e2e::Report("CLOSE_POSTED_AT %.3f", MachineMilliseconds());
      DWORD_PTR result = 0;
      SendMessageTimeoutW(closer.main_window, WM_CLOSE, 0, 0, SMTO_NORMAL, kWaitMs, &result);
      break;
    }
    case CloseBy::kSendFromAnotherProcess: {
      wchar_t window[32];
      swprintf(window, 32, L"%llx",
               static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(closer.main_window)));
      e2e::Report("CLOSER_STARTED %d", StartHelper(L"lifetimes_closer.exe", window) ? 1 : 0);
      break;
    }
  }
  FreeLibraryAndExitThread(library, 0);
}

HANDLE StartCloser(HWND main_window, HWND view, CloseBy how) {
  return CreateThread(nullptr, 0, CloseOnceTheLoopRuns, new Closer{main_window, view, how}, 0,
                      nullptr);
}

void Finish(HANDLE closer, CloseBy how) {
  if (how != CloseBy::kSend) WaitForSingleObject(closer, INFINITE);
  CloseHandle(closer);
}

void WaitForShutdown(const OrvatAppHost& host) {
  OrvatAppEvent event;
  while (host.wait_event(host.context, INFINITE, &event) != ORVAT_EVENT_SHUTDOWN) {
  }
}

int32_t CloseDuringChannelDrag(const OrvatAppHost& host, HWND main_window, CloseBy how) {
  Show(main_window);
  const HWND view = host.view_window(host.context);
  const PressInsideTheView press(main_window, view);
  const HANDLE closer = StartCloser(main_window, view, how);
  const orvat::standin::app::SendResult result =
      orvat::standin::app::Send(host, ORVAT_WINDOW_CHANNEL, DragCall("first"));
  Finish(closer, how);
  e2e::Report("DRAG %s %s", SendStatusName(result.status), HexOf(result.reply).c_str());
  ReportLoopsWithViewCapture(host);
  WaitForShutdown(host);
  return 0;
}

int32_t CloseDuringTableDrag(const OrvatAppHost& host, HWND main_window, const FrameApiTable& api,
                             CloseBy how) {
  Show(main_window);
  const HWND view = host.view_window(host.context);
  const PressInsideTheView press(main_window, view);
  const HANDLE closer = StartCloser(main_window, view, how);
  // As the engine runs the app's code: here, or (under the engine's
  // app-calls-on-ui-thread) on the UI thread inside the engine's task, where
  // the move loop runs inside the call.
  FrameBool dragged = 0;
  FrameBool late = 0;
  orvat::standin::app::RunAsEngine(host, [&] {
    dragged = api.drag->frame_drag_app_window();
    // The window is past its WM_DESTROY, and the engine's teardown may be
    // waiting for this thread without hearing anything sent to its own: a
    // drag asked for now must be answered without a word to the window.
    late = api.drag->frame_drag_app_window();
  });
  e2e::Report("LATE_TABLE_DRAG %d", late);
  Finish(closer, how);
  e2e::Report("TABLE_DRAG %d", dragged);
  ReportLoopsWithViewCapture(host);
  WaitForShutdown(host);
  return 0;
}

int32_t SecondDrag(const OrvatAppHost& host, HWND main_window, const FrameApiTable& api) {
  Show(main_window);
  // The loop runs while the button is down, as a user's drag does, and ends
  // at the button-up the release posts (Wine 10's loop ends at once without
  // a button down; Wine 8's waits either way).
  const HWND view = host.view_window(host.context);
  const PressInsideTheView press(main_window, view);
  e2e::Report("BUTTON_DOWN %d", HeldLeftButton::Down() ? 1 : 0);
  const DWORD ui_thread = GetWindowThreadProcessId(main_window, nullptr);
  std::optional<e2e::DragWatch> watch(std::in_place, ui_thread);

  std::atomic<bool> first_answered{false};
  std::atomic<bool> table_returned{false};
  orvat::standin::app::SendResult second;
  FrameBool table_result = 0;
  std::string answers_when_table_returned;
  std::thread joiners([&] {
    const bool loop_seen = WaitFor([&] { return e2e::InMoveLoop(ui_thread); });
    e2e::Report("LOOP_SEEN %d", loop_seen ? 1 : 0);
    if (!loop_seen) return;
    e2e::Report("CAPTURE_IN_LOOP %s", CaptureHolder(main_window, view).c_str());
    // Each joins once it has reached the window, in this order.
    std::thread second_sender(
        [&] { second = orvat::standin::app::Send(host, ORVAT_WINDOW_CHANNEL, DragCall("second")); });
    // Every drag reaches the window as its system command, a join too: the
    // count tells when the window has taken each one.
    e2e::Report("SECOND_DELIVERED %d", WaitFor([&] {
                  return Delivered(host, ORVAT_WINDOW_CHANNEL, DragCall("second")) &&
                         e2e::DragWatch::drags_taken() >= 2;
                })
                                           ? 1
                                           : 0);
    std::thread table_caller([&] {
      orvat::standin::app::RunAsEngine(host,
                                       [&] { table_result = api.drag->frame_drag_app_window(); });
      answers_when_table_returned = orvat::standin::app::Query(host, ORVAT_QUERY_ANSWERS);
      table_returned = true;
    });
    e2e::Report("TABLE_DRAG_DELIVERED %d",
                WaitFor([&] { return e2e::DragWatch::drags_taken() >= 3; }) ? 1 : 0);
    e2e::Report("CHANNEL_ANSWERED_BEFORE_RELEASE %d", first_answered ? 1 : 0);
    e2e::Report("TABLE_RETURNED_BEFORE_RELEASE %d", table_returned ? 1 : 0);
    // One release ends one loop; a nested loop would keep the first waiting.
    PostMessageW(main_window, WM_LBUTTONUP, 0, 0);
    if (!WaitFor([&] { return first_answered.load(); })) {
      e2e::Report("EXTRA_RELEASE 1");
      PostMessageW(main_window, WM_LBUTTONUP, 0, 0);
    }
    second_sender.join();
    table_caller.join();
  });
  const orvat::standin::app::SendResult first =
      orvat::standin::app::Send(host, ORVAT_WINDOW_CHANNEL, DragCall("first"));
  first_answered = true;
  joiners.join();
  watch.reset();

  e2e::Report("FIRST %s %s", SendStatusName(first.status), HexOf(first.reply).c_str());
  e2e::Report("SECOND %s %s", SendStatusName(second.status), HexOf(second.reply).c_str());
  e2e::Report("TABLE_DRAG %d", table_result);
  e2e::Report("MOVE_LOOPS %d", e2e::DragWatch::loops_entered());
  ReportLoopsWithViewCapture(host);
  for (const std::string& entry : e2e::RecordEntries(host, ORVAT_QUERY_ANSWERS)) {
    e2e::Report("ANSWER %s", entry.c_str());
  }
  // What the host had answered when the table's caller got its answer.
  size_t lines = 0;
  for (char c : answers_when_table_returned) lines += c == '\n';
  e2e::Report("ANSWERS_WHEN_TABLE_RETURNED %zu", lines);
  return e2e::CloseTheHost(host);
}

std::string SizeOf(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  return std::to_string(client.right) + "x" + std::to_string(client.bottom);
}

int32_t SyncWhileMinimised(const OrvatAppHost& host, HWND main_window) {
  Show(main_window);
  const HWND view = host.view_window(host.context);
  e2e::Report("VIEW_SHOWN %s", SizeOf(view).c_str());
  SendMessageW(main_window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  e2e::Report("ICONIC %d", IsIconic(main_window) ? 1 : 0);
  e2e::Report("VIEW_MINIMISED %s", SizeOf(view).c_str());
  SendMessageW(main_window, WM_FRAME_COMMAND, FRAME_CMD_SYNC_CONTENT, 0);
  e2e::Report("VIEW_AFTER_SYNC %s", SizeOf(view).c_str());
  SendMessageW(main_window, WM_SYSCOMMAND, SC_RESTORE, 0);
  e2e::Report("VIEW_RESTORED %s", SizeOf(view).c_str());
  e2e::Report("CLIENT_RESTORED %s", SizeOf(main_window).c_str());
  return e2e::CloseTheHost(host);
}

// A plugin's delegate answers the drag's system command with a value of its
// own, and no move loop runs. The drag runs on a thread of its own, so that a
// caller left waiting shows as an answer that never came.
int32_t TableDragPastADelegate(const OrvatAppHost& host, HWND main_window,
                               const FrameApiTable& api) {
  Show(main_window);
  auto returned = std::make_shared<std::atomic<bool>>(false);
  std::thread dragger([returned, &api, &host] {
    orvat::standin::app::RunAsEngine(host, [&] { api.drag->frame_drag_app_window(); });
    *returned = true;
  });
  const bool answered = WaitFor([&] { return returned->load(); });
  e2e::Report("TABLE_DRAG_RETURNED %d", answered ? 1 : 0);
  if (answered) {
    dragger.join();
  } else {
    dragger.detach();  // left to the process's end
  }
  return e2e::CloseTheHost(host);
}

// The move loop runs inside a send from another thread or process; what it
// dispatches runs inside that send. Drags asked for meanwhile join it, and
// the window takes the next one as usual.
int32_t DragsInsideASentMove(const OrvatAppHost& host, HWND main_window, const FrameApiTable& api,
                             bool from_another_process) {
  Show(main_window);
  const HeldLeftButton button;
  const DWORD ui_thread = GetWindowThreadProcessId(main_window, nullptr);
  std::optional<e2e::DragWatch> watch(std::in_place, ui_thread);
  std::atomic<bool> move_answered{false};
  std::thread mover([&] {
    if (from_another_process) {
      const ProcessOutcome outcome = RunProcess(ExecutableFolder() + L"lifetimes_mover.exe",
                                                HexOfWindow(main_window), 40000);
      move_answered = outcome.out.find("MOVE_ANSWERED 1") != std::string::npos;
    } else {
      SendMessageW(main_window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
      move_answered = true;
    }
  });
  e2e::Report("LOOP_SEEN %d", WaitFor([&] { return e2e::InMoveLoop(ui_thread); }) ? 1 : 0);
  std::atomic<bool> channel_answered{false};
  std::atomic<bool> table_returned{false};
  orvat::standin::app::SendResult channel;
  FrameBool table = 0;
  std::thread channel_caller([&] {
    channel = orvat::standin::app::Send(host, ORVAT_WINDOW_CHANNEL, DragCall("joins"));
    channel_answered = true;
  });
  const bool channel_taken = WaitFor([&] { return e2e::DragWatch::drags_taken() >= 2; });
  std::thread table_caller([&] {
    orvat::standin::app::RunAsEngine(host, [&] { table = api.drag->frame_drag_app_window(); });
    table_returned = true;
  });
  const bool table_taken =
      channel_taken && WaitFor([&] { return e2e::DragWatch::drags_taken() >= 3; });
  e2e::Report("JOINERS_TAKEN %d", channel_taken && table_taken ? 1 : 0);
  e2e::Report("CHANNEL_ANSWERED_WHILE_LOOP_RAN %d", channel_answered ? 1 : 0);
  PostMessageW(main_window, WM_LBUTTONUP, 0, 0);
  e2e::Report("JOINERS_ANSWERED %d",
              WaitFor([&] { return channel_answered && table_returned && move_answered; }) ? 1
                                                                                           : 0);
  // Nothing is left stuck: the next drag runs a loop of its own.
  std::thread releaser([&] {
    if (WaitFor([&] { return e2e::DragWatch::loops_entered() >= 2; })) {
      PostMessageW(main_window, WM_LBUTTONUP, 0, 0);
    }
  });
  const orvat::standin::app::SendResult next =
      orvat::standin::app::Send(host, ORVAT_WINDOW_CHANNEL, DragCall("next"));
  releaser.join();
  channel_caller.join();
  table_caller.join();
  mover.join();
  e2e::Report("CHANNEL %s %s", SendStatusName(channel.status), HexOf(channel.reply).c_str());
  e2e::Report("TABLE_DRAG %d", table);
  e2e::Report("NEXT %s %s", SendStatusName(next.status), HexOf(next.reply).c_str());
  e2e::Report("MOVE_LOOPS %d", e2e::DragWatch::loops_entered());
  watch.reset();
  return e2e::CloseTheHost(host);
}

constexpr char kCallbackChannel[] = "test/callback";

// The plugin's handler calls back into the host while the engine's dispatch
// of this message runs; the app's call is answered once the handler has
// returned, through the engine that called it.
int32_t CallbackScenario(const OrvatAppHost& host, HWND main_window, const std::string& what,
                         bool close_while_it_runs) {
  Show(main_window);
  orvat::standin::app::SendResult result;
  std::thread caller([&] { result = orvat::standin::app::Send(host, kCallbackChannel, what); });
  if (close_while_it_runs) {
    // Once the handler has the message, whatever the window gets is taken
    // by the handler's own loop.
    const bool running = WaitFor([&] { return Delivered(host, kCallbackChannel, what); });
    e2e::Report("HANDLER_RUNNING %d", running ? 1 : 0);
    e2e::Report("CLOSE_POSTED_AT %.3f", MachineMilliseconds());
    PostMessageW(main_window, WM_CLOSE, 0, 0);
  }
  caller.join();
  e2e::Report("CALLBACK %s %s", SendStatusName(result.status), HexOf(result.reply).c_str());
  WaitForShutdown(host);
  return 0;
}

int32_t Flood(const OrvatAppHost& host, HWND main_window, int count) {
  Show(main_window);
  wchar_t arguments[64];
  swprintf(arguments, 64, L"%llx %d",
           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(main_window)), count);
  e2e::Report("POSTER_STARTED %d", StartHelper(L"lifetimes_flood_poster.exe", arguments) ? 1 : 0);
  WaitForShutdown(host);
  return 0;
}

}  // namespace

}  // namespace orvat::test

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  using namespace orvat::test;
  e2e::Report(
      "WATCHER_STARTED %d",
      StartHelper(L"lifetimes_exit_watch.exe", std::to_wstring(GetCurrentProcessId())) ? 1 : 0);
  const std::optional<e2e::OpenedWindow> opened = e2e::OpenMainWindow(*host);
  if (!opened) return e2e::CloseTheHost(*host);
  if (host->argc < 1) {
    e2e::Report("NO_SCENARIO");
    return e2e::CloseTheHost(*host);
  }
  const FrameApiTable* api = opened->api;
  const HWND main_window = opened->main_window;
  const std::string scenario = host->argv[0];
  if (scenario == "close-during-channel-drag")
    return CloseDuringChannelDrag(*host, main_window, CloseBy::kPost);
  if (scenario == "sent-close-during-channel-drag")
    return CloseDuringChannelDrag(*host, main_window, CloseBy::kSend);
  if (scenario == "close-during-table-drag")
    return CloseDuringTableDrag(*host, main_window, *api, CloseBy::kPost);
  if (scenario == "sent-close-during-table-drag")
    return CloseDuringTableDrag(*host, main_window, *api, CloseBy::kSend);
  if (scenario == "foreign-close-during-table-drag")
    return CloseDuringTableDrag(*host, main_window, *api, CloseBy::kSendFromAnotherProcess);
  if (scenario == "table-drag-past-a-delegate")
    return TableDragPastADelegate(*host, main_window, *api);
  if (scenario == "second-drag") return SecondDrag(*host, main_window, *api);
  if (scenario == "sync-while-minimised") return SyncWhileMinimised(*host, main_window);
  if (scenario == "close") return e2e::CloseTheHost(*host);
  if (scenario == "drags-inside-a-sent-move")
    return DragsInsideASentMove(*host, main_window, *api,
                                host->argc > 1 && std::string(host->argv[1]) == "process");
  if (scenario == "callback-nested-loop")
    return CallbackScenario(*host, main_window, "nested-loop", true);
  if (scenario == "callback-destroy") return CallbackScenario(*host, main_window, "destroy", false);
  if (scenario == "flood")
    return Flood(*host, main_window, host->argc > 1 ? std::atoi(host->argv[1]) : 10000);
  e2e::Report("UNKNOWN_SCENARIO %s", scenario.c_str());
  return e2e::CloseTheHost(*host);
}
