// What the window thread and the app thread share: the app's event queue,
// the window thread's task queue, the messages waiting for an answer on
// either side, the text to paint and the engine's records.
//
// It is reference-counted because an app that ignores shutdown keeps running
// after the engine is gone; whatever it can still reach must stay valid, and
// answers "shut down" from then on.
#ifndef ORVAT_STANDIN_ENGINE_APP_LINK_H_
#define ORVAT_STANDIN_ENGINE_APP_LINK_H_

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "orvat_app.h"
#include "text_record.h"

namespace orvat::standin::engine {

using Bytes = std::vector<uint8_t>;

// A message from the app, waiting for the host's answer. Shared with the app
// thread that blocks on it.
struct AppMessage {
  std::string channel;
  Bytes data;
  // The copies a handler is handed, overwritten once it has returned: the
  // message is the handler's only while it runs.
  std::string handed_channel;
  Bytes handed_data;
  bool done = false;
  int32_t status = ORVAT_SEND_CANCELLED;
  Bytes reply;
};

// Work the window thread does on the app's behalf, in the order it arose.
// App code the engine runs in its own task. Shared with the app thread that
// waits for it.
struct AppCode {
  void (*code)(void*) = nullptr;
  void* context = nullptr;
  bool done = false;
  bool ran = false;
};

struct WindowTask {
  enum class Kind { kDeliverAppMessage, kCompleteHostMessage, kRunAppCode };
  Kind kind = Kind::kDeliverAppMessage;
  std::shared_ptr<AppMessage> app_message;  // kDeliverAppMessage
  std::shared_ptr<AppCode> app_code;        // kRunAppCode
  uint64_t host_message_id = 0;             // kCompleteHostMessage
  bool answered = false;                    // false: the app will never answer
  Bytes answer;
};

// How many of the app's latest messages the answers and delivered records
// keep. Tests read a few; a soak of the host sends thousands.
inline constexpr size_t kRecentMessages = 64;

// Posted to the dispatch window when tasks or a repaint are waiting.
inline constexpr UINT kRunWindowTasksMessage = WM_APP + 0x51;

class AppLink {
 public:
  AppLink() = default;
  AppLink(const AppLink&) = delete;
  AppLink& operator=(const AppLink&) = delete;

  // --- window thread ---

  // Where kRunWindowTasksMessage is posted; null stops the posting.
  void SetDispatchWindow(HWND window);
  void SetViewWindow(HWND window);

  void RecordEngineProperties(std::vector<std::string> entries);
  void RecordRegistrarLookup(const std::string& plugin_name, const void* registrar);
  void RecordHandlerInstalled(const std::string& channel);
  void CountFontReload();
  void CountLoopWithViewCapture();

  void MarkAppRunning();
  // Queues a host message for the app. False when no app can take it (none
  // running, or shutting down).
  bool PostHostMessage(uint64_t id, const std::string& channel, Bytes data);
  void PostPointer(int32_t action, int32_t x, int32_t y);

  // Called at the start of a run of tasks, so that work queued from now on
  // announces itself again.
  void BeginTaskRun();
  bool TakeRepaintRequest();
  std::optional<WindowTask> TakeTask();

  // The app's message is with a handler now; the returned id answers it once.
  uint64_t AwaitResponse(std::shared_ptr<AppMessage> message);
  // Answers a message that reached no handler.
  void AnswerUnhandled(const std::shared_ptr<AppMessage>& message);
  enum class ResponseOutcome {
    kTaken,
    kCancelled,  // shutdown answered the message already; a late answer is dropped
    kStale,      // answered before, or never handed out
  };
  ResponseOutcome Respond(uint64_t response_id, const uint8_t* data, size_t size);

  std::string Text(uint64_t* version);
  void NoteTextPainted(uint64_t version);

  // Shutdown, first step: the app sees ORVAT_EVENT_SHUTDOWN, every message it
  // is waiting on is answered cancelled, and new ones are cancelled at once.
  void BeginShutdown();
  // Last step: the answers still owed to the host (given by the app, or not),
  // in order. Later answers from the app are dropped.
  std::vector<WindowTask> Close();

  // --- app thread ---

  int32_t Send(const char* channel, const uint8_t* data, size_t size, Bytes* reply);
  int32_t WaitEvent(uint32_t timeout_ms, OrvatAppEvent* event);
  void Reply(uint64_t host_message_id, const uint8_t* data, size_t size);
  void SetText(std::string utf8_text);
  HWND ViewWindow();
  std::string Query(const std::string& what);
  // Queues `code` for the window thread and waits until it has run there, or
  // until shutdown makes that impossible.
  int32_t RunOnWindowThread(void (*code)(void*), void* context);
  // The app's entry returned: what it left unanswered is answered empty.
  void AppReturned();

  // --- window thread ---

  // App code of a kRunAppCode task has run.
  void AppCodeRan(const std::shared_ptr<AppCode>& code);

 private:
  struct AppEvent {
    int32_t kind = ORVAT_EVENT_NONE;
    int32_t pointer_action = 0;
    int32_t x = 0;
    int32_t y = 0;
    std::string channel;
    Bytes data;
    uint64_t reply_id = 0;
  };

  void PushAppEventLocked(AppEvent event);
  void PushTaskLocked(WindowTask task);
  void AnnounceLocked();
  void OweEmptyAnswersLocked();

  std::mutex mutex_;
  std::condition_variable app_wakeup_;

  HWND dispatch_window_ = nullptr;
  HWND view_window_ = nullptr;
  bool announced_ = false;
  bool app_running_ = false;
  bool shutting_down_ = false;
  bool closed_ = false;

  std::deque<AppEvent> app_events_;
  AppEvent current_event_;  // app thread only: backs the pointers it was given

  std::deque<WindowTask> tasks_;
  std::map<uint64_t, std::shared_ptr<AppMessage>> awaiting_response_;
  std::set<uint64_t> cancelled_responses_;
  RecentEntries answers_{kRecentMessages};    // the answers record
  RecentEntries delivered_{kRecentMessages};  // the delivered record
  uint64_t next_response_id_ = 1;
  std::set<uint64_t> unanswered_host_messages_;

  std::string text_;
  uint64_t text_version_ = 0;
  uint64_t painted_version_ = 0;
  bool repaint_requested_ = false;

  std::vector<std::string> engine_properties_;
  std::vector<std::string> registrar_lookups_;
  std::vector<std::string> registrar_handles_;
  std::vector<std::string> handler_order_;
  unsigned font_reloads_ = 0;
  unsigned loops_with_view_capture_ = 0;
};

}  // namespace orvat::standin::engine

#endif  // ORVAT_STANDIN_ENGINE_APP_LINK_H_
