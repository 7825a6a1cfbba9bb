#include "app_link.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace orvat::standin::engine {
namespace {

Bytes CopyBytes(const uint8_t* data, size_t size) {
  // A null pointer gives an empty vector whatever the size says.
  if (data == nullptr) return Bytes();
  return Bytes(data, data + size);
}

}  // namespace

void AppLink::SetDispatchWindow(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  dispatch_window_ = window;
  // A post made to the previous window says nothing about this one, so the flag is cleared and
  // work queued before the window existed is announced now.
  announced_ = false;
  if (!tasks_.empty() || repaint_requested_) AnnounceLocked();
}

void AppLink::SetViewWindow(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  view_window_ = window;
}

void AppLink::RecordEngineProperties(std::vector<std::string> entries) {
  std::lock_guard<std::mutex> lock(mutex_);
  engine_properties_ = std::move(entries);
}

void AppLink::RecordRegistrarLookup(const std::string& plugin_name, const void* registrar) {
  char handle[32];
  std::snprintf(handle, sizeof(handle), "%llx",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(registrar)));
  std::lock_guard<std::mutex> lock(mutex_);
  registrar_lookups_.push_back(plugin_name);
  registrar_handles_.push_back(plugin_name + " " + handle);
}

void AppLink::RecordHandlerInstalled(const std::string& channel) {
  std::lock_guard<std::mutex> lock(mutex_);
  handler_order_.push_back(channel);
}

void AppLink::CountLoopWithViewCapture() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++loops_with_view_capture_;
}

void AppLink::CountFontReload() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++font_reloads_;
}

void AppLink::MarkAppRunning() {
  std::lock_guard<std::mutex> lock(mutex_);
  app_running_ = true;
}

bool AppLink::PostHostMessage(uint64_t id, const std::string& channel, Bytes data) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The id joins the unanswered set only when the message is accepted, so a false return leaves
  // nothing owed.
  if (!app_running_ || shutting_down_) return false;
  unanswered_host_messages_.insert(id);
  AppEvent event;
  event.kind = ORVAT_EVENT_MESSAGE;
  event.channel = channel;
  event.data = std::move(data);
  event.reply_id = id;
  PushAppEventLocked(std::move(event));
  return true;
}

void AppLink::PostPointer(int32_t action, int32_t x, int32_t y) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!app_running_ || shutting_down_) return;
  AppEvent event;
  event.kind = ORVAT_EVENT_POINTER;
  event.pointer_action = action;
  event.x = x;
  event.y = y;
  PushAppEventLocked(std::move(event));
}

void AppLink::BeginTaskRun() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Cleared before the tasks are taken: work queued from here on posts a new message, at worst one
  // that finds nothing left. Clearing after the last task could swallow an announcement.
  announced_ = false;
}

bool AppLink::TakeRepaintRequest() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(repaint_requested_, false);
}

std::optional<WindowTask> AppLink::TakeTask() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (tasks_.empty()) return std::nullopt;
  WindowTask task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

uint64_t AppLink::AwaitResponse(std::shared_ptr<AppMessage> message) {
  std::lock_guard<std::mutex> lock(mutex_);
  delivered_.Add(message->channel + " " + HexOfBytes(message->data));
  // Ids start at 1, so 0, which a null response handle turns into, matches no message.
  const uint64_t id = next_response_id_++;
  awaiting_response_.emplace(id, std::move(message));
  return id;
}

void AppLink::AnswerUnhandled(const std::shared_ptr<AppMessage>& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The app sees a normal reply with no bytes, the same as when a handler answers with nothing.
  message->reply.clear();
  message->status = ORVAT_SEND_REPLIED;
  message->done = true;
  app_wakeup_.notify_all();
}

AppLink::ResponseOutcome AppLink::Respond(uint64_t response_id, const uint8_t* data, size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = awaiting_response_.find(response_id);
  if (found == awaiting_response_.end()) {
    // Ids cancelled by shutdown are told apart from used or unknown ones, because the engine lets
    // a late answer pass but treats a stale one as misuse.
    return cancelled_responses_.count(response_id) != 0 ? ResponseOutcome::kCancelled
                                                        : ResponseOutcome::kStale;
  }
  AppMessage& message = *found->second;
  answers_.Add(message.channel + " " + HexOfBytes(message.data));
  message.reply = CopyBytes(data, size);
  message.status = ORVAT_SEND_REPLIED;
  message.done = true;
  awaiting_response_.erase(found);
  app_wakeup_.notify_all();
  return ResponseOutcome::kTaken;
}

std::string AppLink::Text(uint64_t* version) {
  std::lock_guard<std::mutex> lock(mutex_);
  *version = text_version_;
  return text_;
}

// Version 0 means no text was set, and it never counts. If the app sets text twice before a paint,
// painting version 2 queues one frame event for both, and painting version 2 again queues none.
void AppLink::NoteTextPainted(uint64_t version) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only text the app gave counts as a frame, and each version once.
  if (version <= painted_version_) return;
  painted_version_ = version;
  if (!app_running_ || shutting_down_) return;
  AppEvent event;
  event.kind = ORVAT_EVENT_FRAME;
  PushAppEventLocked(std::move(event));
}

void AppLink::BeginShutdown() {
  std::lock_guard<std::mutex> lock(mutex_);
  shutting_down_ = true;
  dispatch_window_ = nullptr;
  view_window_ = nullptr;
  app_events_.clear();
  for (auto& [id, message] : awaiting_response_) {
    message->status = ORVAT_SEND_CANCELLED;
    message->done = true;
    cancelled_responses_.insert(id);
  }
  awaiting_response_.clear();
  std::deque<WindowTask> kept;
  for (WindowTask& task : tasks_) {
    if (task.kind == WindowTask::Kind::kDeliverAppMessage) {
      task.app_message->status = ORVAT_SEND_CANCELLED;
      task.app_message->done = true;
    } else if (task.kind == WindowTask::Kind::kRunAppCode) {
      task.app_code->done = true;  // never ran
    } else {
      kept.push_back(std::move(task));
    }
  }
  tasks_ = std::move(kept);
  app_wakeup_.notify_all();
}

std::vector<WindowTask> AppLink::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  // Puts the empty answers behind those the app gave, so both leave in one list.
  OweEmptyAnswersLocked();
  std::vector<WindowTask> owed(std::make_move_iterator(tasks_.begin()),
                               std::make_move_iterator(tasks_.end()));
  tasks_.clear();
  return owed;
}

int32_t AppLink::Send(const char* channel, const uint8_t* data, size_t size, Bytes* reply) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (reply != nullptr) reply->clear();
  if (shutting_down_) return ORVAT_SEND_CANCELLED;
  auto message = std::make_shared<AppMessage>();
  message->channel = channel != nullptr ? channel : "";
  message->data = CopyBytes(data, size);
  WindowTask task;
  task.kind = WindowTask::Kind::kDeliverAppMessage;
  task.app_message = message;
  PushTaskLocked(std::move(task));
  // The wait releases the mutex, so the window thread can take the task and answer it. Wakeups
  // meant for events are ignored, since only this message's done flag counts. The window thread
  // must not call Send: it would wait for itself.
  app_wakeup_.wait(lock, [&] { return message->done; });
  if (reply != nullptr) *reply = std::move(message->reply);
  return message->status;
}

int32_t AppLink::WaitEvent(uint32_t timeout_ms, OrvatAppEvent* event) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Shutdown stays true once set, so from then on every call returns at once with the shutdown
  // event, even if events are queued.
  const auto ready = [&] { return shutting_down_ || !app_events_.empty(); };
  if (timeout_ms == INFINITE) {
    app_wakeup_.wait(lock, ready);
  } else {
    app_wakeup_.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready);
  }
  // The channel and data pointers given out below lead into this member, so they last only until
  // the next call. If the wait timed out, the fresh event goes out with kind ORVAT_EVENT_NONE.
  current_event_ = AppEvent();
  if (shutting_down_) {
    current_event_.kind = ORVAT_EVENT_SHUTDOWN;
  } else if (!app_events_.empty()) {
    current_event_ = std::move(app_events_.front());
    app_events_.pop_front();
  }
  if (event != nullptr) {
    *event = OrvatAppEvent{};
    event->kind = current_event_.kind;
    event->pointer_action = current_event_.pointer_action;
    event->x = current_event_.x;
    event->y = current_event_.y;
    if (current_event_.kind == ORVAT_EVENT_MESSAGE) {
      event->channel = current_event_.channel.c_str();
      event->data = current_event_.data.data();
      event->size = current_event_.data.size();
      event->reply_id = current_event_.reply_id;
    }
  }
  return current_event_.kind;
}

void AppLink::Reply(uint64_t host_message_id, const uint8_t* data, size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Erasing the id both checks and claims it: a second reply, or one for an unknown id, finds
  // nothing and is dropped.
  if (closed_ || unanswered_host_messages_.erase(host_message_id) == 0) return;
  WindowTask task;
  task.kind = WindowTask::Kind::kCompleteHostMessage;
  task.host_message_id = host_message_id;
  task.answered = true;
  task.answer = CopyBytes(data, size);
  PushTaskLocked(std::move(task));
}

void AppLink::SetText(std::string utf8_text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (shutting_down_) return;
  text_ = std::move(utf8_text);
  ++text_version_;
  // A flag rather than a task, so several changes before the window thread runs lead to one
  // repaint with the latest text.
  repaint_requested_ = true;
  AnnounceLocked();
}

HWND AppLink::ViewWindow() {
  std::lock_guard<std::mutex> lock(mutex_);
  return view_window_;
}

std::string AppLink::Query(const std::string& what) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (what == ORVAT_QUERY_REGISTRAR_LOOKUPS) return FormatRecord(registrar_lookups_);
  if (what == ORVAT_QUERY_HANDLER_ORDER) return FormatRecord(handler_order_);
  if (what == ORVAT_QUERY_FONT_RELOADS) return FormatRecord({std::to_string(font_reloads_)});
  if (what == ORVAT_QUERY_REGISTRAR_HANDLES) return FormatRecord(registrar_handles_);
  if (what == ORVAT_QUERY_ANSWERS) return answers_.Text();
  if (what == ORVAT_QUERY_DELIVERED) return delivered_.Text();
  if (what == ORVAT_QUERY_ENGINE_PROPERTIES) return FormatRecord(engine_properties_);
  if (what == ORVAT_QUERY_LOOPS_WITH_VIEW_CAPTURE) {
    return FormatRecord({std::to_string(loops_with_view_capture_)});
  }
  return std::string();
}

int32_t AppLink::RunOnWindowThread(void (*code)(void*), void* context) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (shutting_down_) return ORVAT_SEND_CANCELLED;
  auto queued = std::make_shared<AppCode>();
  queued->code = code;
  queued->context = context;
  WindowTask task;
  task.kind = WindowTask::Kind::kRunAppCode;
  task.app_code = queued;
  PushTaskLocked(std::move(task));
  app_wakeup_.wait(lock, [&] { return queued->done; });
  return queued->ran ? ORVAT_SEND_REPLIED : ORVAT_SEND_CANCELLED;
}

void AppLink::AppCodeRan(const std::shared_ptr<AppCode>& code) {
  std::lock_guard<std::mutex> lock(mutex_);
  code->ran = true;
  code->done = true;
  app_wakeup_.notify_all();
}

void AppLink::AppReturned() {
  std::lock_guard<std::mutex> lock(mutex_);
  app_running_ = false;
  app_events_.clear();
  // After Close nobody would collect further tasks, so none are queued.
  if (!closed_) OweEmptyAnswersLocked();
}

void AppLink::PushAppEventLocked(AppEvent event) {
  app_events_.push_back(std::move(event));
  app_wakeup_.notify_all();
}

void AppLink::PushTaskLocked(WindowTask task) {
  tasks_.push_back(std::move(task));
  AnnounceLocked();
}

void AppLink::AnnounceLocked() {
  if (dispatch_window_ == nullptr || announced_) return;
  // A failed post leaves the flag clear, so the next piece of work tries again.
  announced_ = PostMessageW(dispatch_window_, kRunWindowTasksMessage, 0, 0) != FALSE;
}

void AppLink::OweEmptyAnswersLocked() {
  // These tasks keep answered false, which gives the host's callback null and size 0. The set
  // yields the ids in ascending order.
  for (const uint64_t id : unanswered_host_messages_) {
    WindowTask task;
    task.kind = WindowTask::Kind::kCompleteHostMessage;
    task.host_message_id = id;
    PushTaskLocked(std::move(task));
  }
  unanswered_host_messages_.clear();
}

}  // namespace orvat::standin::engine
