#include "engine.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "paths.h"
#include "properties_record.h"
#include "strict_switches.h"

using orvat::standin::engine::AppLink;
using orvat::standin::engine::AppMessage;
using orvat::standin::engine::AppRunner;
using orvat::standin::engine::WindowTask;

namespace orvat::standin::engine {
namespace {

// A std::wstring cannot be built from a null pointer, so a path left out becomes an empty string.
std::wstring WideOrEmpty(const wchar_t* text) { return text != nullptr ? text : L""; }

// What a message's bytes read once its handler has returned.
constexpr uint8_t kOverwrittenByte = 0xDD;

// Response handles are ids, never addresses: a stale or forged handle can
// only fail to match, and an id is never reused for a later message.
const FlutterDesktopMessageResponseHandle* ResponseHandleFromId(uint64_t id) {
  // Id 5 becomes a pointer with the value 5, which must not be dereferenced; IdFromResponseHandle
  // turns it back into 5.
  return reinterpret_cast<const FlutterDesktopMessageResponseHandle*>(static_cast<uintptr_t>(id));
}

uint64_t IdFromResponseHandle(const FlutterDesktopMessageResponseHandle* handle) {
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
}

}  // namespace

EngineProject ProjectFromProperties(const FlutterDesktopEngineProperties& properties) {
  const std::wstring folder = ExecutableFolder();
  EngineProject project;
  // Before anything below fills in a default or resolves a path.
  project.as_received = RecordOfProperties(properties);
  project.assets_path = ResolveAgainstFolder(folder, WideOrEmpty(properties.assets_path));
  project.icu_data_path = ResolveAgainstFolder(folder, WideOrEmpty(properties.icu_data_path));
  project.aot_library_path = ResolveAgainstFolder(folder, WideOrEmpty(properties.aot_library_path));
  project.entrypoint = properties.dart_entrypoint != nullptr ? properties.dart_entrypoint : "";
  if (properties.dart_entrypoint_argv != nullptr) {
    for (int i = 0; i < properties.dart_entrypoint_argc; ++i) {
      const char* argument = properties.dart_entrypoint_argv[i];
      // A null entry becomes an empty string instead of being skipped, so the arguments after it
      // keep their positions.
      project.arguments.emplace_back(argument != nullptr ? argument : "");
    }
  }
  project.gpu_preference = properties.gpu_preference;
  project.ui_thread_policy = properties.ui_thread_policy;
  return project;
}

}  // namespace orvat::standin::engine

using orvat::standin::engine::HandleKind;

FlutterDesktopEngine::FlutterDesktopEngine(orvat::standin::engine::EngineProject project)
    : project_(std::move(project)), link_(std::make_shared<AppLink>()) {
  // The destructor retires these three in the reverse order.
  orvat::standin::engine::AdoptHandle(this, HandleKind::kEngine);
  orvat::standin::engine::AdoptHandle(&messenger_, HandleKind::kMessenger);
  orvat::standin::engine::AdoptHandle(&texture_registrar_, HandleKind::kTextureRegistrar);
  link_->RecordEngineProperties(project_.as_received);
}

FlutterDesktopEngine::~FlutterDesktopEngine() {
  // Runs while alive_, the registrars and the handlers are still in place, because completing the
  // owed replies calls into the host.
  Shutdown();
  // From here on the weak pointers held further up the stack are expired, which tells those
  // methods not to touch the engine when control returns to them.
  alive_.reset();
  // By index: a handler may still ask for a registrar while plugins go down.
  for (size_t i = 0; i < registrars_.size(); ++i) {
    FlutterDesktopPluginRegistrar* registrar = registrars_[i].get();
    if (registrar->on_destroyed != nullptr) registrar->on_destroyed(registrar);
  }
  // Retired in a second pass, so a destruction callback still finds the other registrars' handles
  // in use.
  for (const auto& registrar : registrars_) orvat::standin::engine::RetireHandle(registrar.get());
  orvat::standin::engine::RetireHandle(&texture_registrar_);
  orvat::standin::engine::RetireHandle(&messenger_);
  orvat::standin::engine::RetireHandle(this);
}

FlutterDesktopViewController::FlutterDesktopViewController(
    std::unique_ptr<FlutterDesktopEngine> owned)
    : engine(std::move(owned)) {
  orvat::standin::engine::AdoptHandle(this, HandleKind::kController);
}

FlutterDesktopViewController::~FlutterDesktopViewController() {
  // This body runs before the members are destroyed, so the controller's handle is retired before
  // the engine it owns goes down.
  orvat::standin::engine::RetireHandle(this);
}

bool FlutterDesktopEngine::Start(int width, int height) {
  // A running engine cannot start twice, and one that was shut down cannot start again. A failed
  // start leaves view_ empty, so another try gets past this check.
  if (shut_down_ || view_) return false;
  // A real engine cannot start without its ICU data and its assets; neither
  // can this one, though it reads neither.
  if (!orvat::standin::engine::IsFile(project_.icu_data_path) ||
      !orvat::standin::engine::IsFolder(project_.assets_path)) {
    return false;
  }
  std::unique_ptr<AppRunner> app =
      AppRunner::Load(project_.aot_library_path, link_, project_.arguments);
  // The thread now waits for Start. On the failure returns before that, the runner's destructor
  // wakes it to end without calling the entry.
  if (!app || !app->Prepare()) return false;

  engine_window_.reset(orvat::standin::engine::CreateEngineWindow(this));
  if (!engine_window_) return false;
  view_ = std::make_unique<FlutterDesktopView>(this);
  // Negative sizes count as 0, so -1 by 600 creates a view of 0 by 600.
  orvat::standin::engine::CreateViewWindow(view_.get(), engine_window_.get(), width < 0 ? 0 : width,
                                           height < 0 ? 0 : height);
  if (view_->hwnd == nullptr) {
    view_.reset();
    engine_window_.reset();
    return false;
  }
  // The link learns both windows before the app starts, so the app's first call can find the view
  // and its first task can be announced.
  link_->SetViewWindow(view_->hwnd);
  link_->SetDispatchWindow(engine_window_.get());
  if (!app->Start()) {
    link_->SetDispatchWindow(nullptr);
    view_.reset();
    engine_window_.reset();
    return false;
  }
  app_ = std::move(app);
  return true;
}

void FlutterDesktopEngine::Shutdown() {
  if (shut_down_) return;
  // Set before any other step, so a nested call returns at once.
  shut_down_ = true;
  view_.reset();
  // Has to precede Stop: an app blocked in Send waits for this thread, and unless it is released
  // here its entry could not return while this thread waits for it.
  link_->BeginShutdown();
  if (app_) {
    // The result is not needed: if the limit runs out, the app goes on with its own hold on the
    // session, and the runner is dropped either way.
    app_->Stop(orvat::standin::engine::AppStopLimitMs());
    app_.reset();
  }
  // Comes after the stop, so answers the app gave on its way out still reach the host. Messages it
  // left unanswered complete with null.
  for (const WindowTask& task : link_->Close()) CompleteHostMessage(task);
  engine_window_.reset();
}

FlutterDesktopPluginRegistrar* FlutterDesktopEngine::Registrar(const char* plugin_name) {
  FlutterDesktopPluginRegistrar* found = nullptr;
  for (const auto& registrar : registrars_) {
    if (registrar->plugin_name == plugin_name) found = registrar.get();
  }
  if (found == nullptr) {
    // Each registrar has its own allocation, so the pointer handed to the host stays valid when
    // the vector grows. A later lookup of the same name returns the same pointer.
    registrars_.push_back(std::make_unique<FlutterDesktopPluginRegistrar>(this, plugin_name));
    found = registrars_.back().get();
    orvat::standin::engine::AdoptHandle(found, HandleKind::kRegistrar);
  }
  // Repeated lookups are recorded too, not just the one that creates the registrar.
  link_->RecordRegistrarLookup(plugin_name, found);
  return found;
}

void FlutterDesktopEngine::ReloadSystemFonts() {
  link_->CountFontReload();
  if (view_ && view_->hwnd != nullptr) InvalidateRect(view_->hwnd, nullptr, FALSE);
}

void FlutterDesktopEngine::SetMessageHandler(const char* channel,
                                             FlutterDesktopMessageCallback callback,
                                             void* user_data) {
  // A null callback removes the handler and leaves no record. Replacing a handler is recorded like
  // a first install.
  if (callback == nullptr) {
    handlers_.erase(channel);
    return;
  }
  handlers_[channel] = MessageHandler{callback, user_data};
  link_->RecordHandlerInstalled(channel);
}

bool FlutterDesktopEngine::SendResponse(const FlutterDesktopMessageResponseHandle* handle,
                                        const uint8_t* data, size_t size) {
  switch (link_->Respond(orvat::standin::engine::IdFromResponseHandle(handle), data, size)) {
    case AppLink::ResponseOutcome::kTaken:
      return true;
    case AppLink::ResponseOutcome::kCancelled:
      // The host did nothing wrong here: shutdown cancelled the message before its answer came, so
      // the answer is just refused.
      return false;
    case AppLink::ResponseOutcome::kStale:
      break;
  }
  // No value is returned after this call, so FailMisuse must not come back.
  orvat::standin::engine::FailMisuse("FlutterDesktopMessengerSendResponse",
                                     "response handle answered before, or never handed out");
}

bool FlutterDesktopEngine::SendToApp(const char* channel, const uint8_t* data, size_t size,
                                     FlutterDesktopBinaryReply reply, void* user_data) {
  using orvat::standin::engine::StrictSwitch;
  if (orvat::standin::engine::StrictSwitchOn(StrictSwitch::kRefuseHostMessages)) return false;
  const uint64_t id = next_host_message_id_++;
  host_replies_[id] = HostReply{reply, user_data};
  orvat::standin::engine::Bytes bytes;
  if (data != nullptr) bytes.assign(data, data + size);
  if (!link_->PostHostMessage(id, channel, std::move(bytes))) {
    host_replies_.erase(id);
    return false;
  }
  return true;
}

void FlutterDesktopEngine::AddTopLevelDelegate(FlutterDesktopPluginRegistrar* registrar,
                                               FlutterDesktopWindowProcCallback callback,
                                               void* user_data) {
  if (callback == nullptr) return;
  // One entry per registrar and callback: wrappers share one callback across
  // registrars and tell them apart by user data.
  for (TopLevelDelegate& delegate : delegates_) {
    if (delegate.registrar == registrar && delegate.callback == callback) {
      // Registering again changes only the user data; the delegate keeps its place in the order of
      // offering.
      delegate.user_data = user_data;
      return;
    }
  }
  delegates_.push_back(TopLevelDelegate{registrar, callback, user_data});
}

void FlutterDesktopEngine::RemoveTopLevelDelegate(FlutterDesktopPluginRegistrar* registrar,
                                                  FlutterDesktopWindowProcCallback callback) {
  for (auto it = delegates_.begin(); it != delegates_.end(); ++it) {
    if (it->registrar == registrar && it->callback == callback) {
      // While delegates are being offered a message, the places in the list
      // must stay put: the entry is only emptied, and the walk compacts.
      if (delegate_walks_ > 0) {
        it->callback = nullptr;
      } else {
        delegates_.erase(it);
      }
      return;
    }
  }
}

bool FlutterDesktopEngine::HandleTopLevelMessage(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam, LRESULT* result) {
  // The view holds the capture while its button is down. A move or size
  // loop that starts with it still there was started by a drag that did not
  // take it back on this thread; on Windows the loop then fights the view
  // for the mouse. Wine's loop takes the capture itself, so only this record
  // tells.
  if (message == WM_SYSCOMMAND && ((wParam & 0xFFF0) == SC_MOVE || (wParam & 0xFFF0) == SC_SIZE) &&
      view_ && view_->hwnd != nullptr && GetCapture() == view_->hwnd) {
    link_->CountLoopWithViewCapture();
  }
  LRESULT unused = 0;
  if (result == nullptr) result = &unused;
  const std::weak_ptr<int> alive = alive_;
  // A delegate may unregister itself or others while it runs, or register
  // more: the walk offers the message to those registered when it began, by
  // place (RemoveTopLevelDelegate keeps the places while a walk runs), and
  // skips whoever is gone by the time their turn comes. Nothing is copied or
  // allocated per message.
  const size_t offered = delegates_.size();
  ++delegate_walks_;
  bool handled = false;
  for (size_t i = 0; i < offered && !handled; ++i) {
    const TopLevelDelegate delegate = delegates_[i];
    if (delegate.callback == nullptr) continue;
    ++callbacks_running_;
    handled = delegate.callback(window, message, wParam, lParam, delegate.user_data, result);
    if (alive.expired()) return handled;
    --callbacks_running_;
  }
  if (--delegate_walks_ == 0) {
    delegates_.erase(
        std::remove_if(delegates_.begin(), delegates_.end(),
                       [](const TopLevelDelegate& d) { return d.callback == nullptr; }),
        delegates_.end());
  }
  return handled;
}

void FlutterDesktopEngine::RunWindowTasks() {
  const std::weak_ptr<int> alive = alive_;
  link_->BeginTaskRun();
  if (link_->TakeRepaintRequest() && view_ && view_->hwnd != nullptr) {
    InvalidateRect(view_->hwnd, nullptr, FALSE);
  }
  // One task at a time: what is still queued when a callback destroys the
  // engine stays where shutdown finds and cancels it.
  while (std::optional<WindowTask> task = link_->TakeTask()) {
    if (task->kind == WindowTask::Kind::kDeliverAppMessage) {
      DeliverAppMessage(task->app_message);
    } else if (task->kind == WindowTask::Kind::kRunAppCode) {
      RunAppCode(task->app_code);
    } else {
      CompleteHostMessage(*task);
    }
    if (alive.expired()) return;
  }
}

void FlutterDesktopEngine::DeliverAppMessage(const std::shared_ptr<AppMessage>& message) {
  const auto found = handlers_.find(message->channel);
  if (found == handlers_.end()) {
    link_->AnswerUnhandled(message);
    return;
  }
  const MessageHandler handler = found->second;
  // Kept alive by the message until it is answered, so that a handler that
  // kept the pointers reads the overwritten bytes, not freed memory.
  message->handed_channel = message->channel;
  message->handed_data = message->data;
  const uint64_t id = link_->AwaitResponse(message);
  FlutterDesktopMessage delivered{};
  delivered.struct_size = sizeof(delivered);
  delivered.channel = message->handed_channel.c_str();
  delivered.message = message->handed_data.data();
  delivered.message_size = message->handed_data.size();
  delivered.response_handle = orvat::standin::engine::ResponseHandleFromId(id);
  const std::weak_ptr<int> alive = alive_;
  ++callbacks_running_;
  handler.callback(&messenger_, &delivered, handler.user_data);
  // The embedding lends the message for the call only; a real engine reuses
  // its buffer. A handler that reads it later reads this.
  std::fill(message->handed_data.begin(), message->handed_data.end(),
            orvat::standin::engine::kOverwrittenByte);
  std::fill(message->handed_channel.begin(), message->handed_channel.end(), '#');
  if (!alive.expired()) --callbacks_running_;
}

void FlutterDesktopEngine::RunAppCode(const std::shared_ptr<orvat::standin::engine::AppCode>& code) {
  // The app's code calls into the host from inside this task: for the
  // engine, one of its own calls into the host.
  const std::weak_ptr<int> alive = alive_;
  const std::shared_ptr<AppLink> link = link_;
  ++callbacks_running_;
  code->code(code->context);
  link->AppCodeRan(code);
  if (!alive.expired()) --callbacks_running_;
}

void FlutterDesktopEngine::CompleteHostMessage(const WindowTask& task) {
  const auto found = host_replies_.find(task.host_message_id);
  if (found == host_replies_.end()) return;
  const HostReply reply = found->second;
  // Erased before the call, so the callback runs at most once and may send new messages, which
  // change this map.
  host_replies_.erase(found);
  if (reply.callback == nullptr) return;
  const std::weak_ptr<int> alive = alive_;
  ++callbacks_running_;
  // An answer of 3 bytes arrives as a pointer and 3. An empty answer and no answer at all both
  // arrive as null and 0, so the host cannot tell them apart.
  if (task.answered && !task.answer.empty()) {
    reply.callback(task.answer.data(), task.answer.size(), reply.user_data);
  } else {
    reply.callback(nullptr, 0, reply.user_data);
  }
  if (!alive.expired()) --callbacks_running_;
}

void FlutterDesktopEngine::CheckNotInsideOwnCallback(const char* call) const {
  // A count above zero means a handler, reply or delegate is still on the stack. With the switch
  // off the destruction goes ahead, and the weak pointers let those methods return without
  // touching the engine.
  if (callbacks_running_ > 0 && orvat::standin::engine::StrictSwitchOn(
                                    orvat::standin::engine::StrictSwitch::kNoDestroyInCallback)) {
    orvat::standin::engine::FailMisuse(call,
                                       "engine destroyed from inside its own call into the host");
  }
}

void FlutterDesktopEngine::RequireUiThread(const char* call) const {
  const DWORD caller = GetCurrentThreadId();
  // The check comes first, so a call on the right thread formats no text.
  if (caller == ui_thread_) return;
  char what[128];
  std::snprintf(what, sizeof(what), "called on thread %lu, not on the engine's UI thread %lu",
                static_cast<unsigned long>(caller), static_cast<unsigned long>(ui_thread_));
  orvat::standin::engine::FailMisuse(call, what);
}

void FlutterDesktopEngine::PassToController(const char* call) {
  if (owned_by_controller_) {
    orvat::standin::engine::FailMisuse(call, "engine is owned by a view controller already");
  }
  // Marks the engine as taken, so passing it to a second controller ends in FailMisuse.
  owned_by_controller_ = true;
}

void FlutterDesktopEngine::RequireNoController(const char* call) const {
  // The counterpart of PassToController, for calls that would end the engine directly: the
  // controller's own pointer would later delete it a second time.
  if (owned_by_controller_) {
    orvat::standin::engine::FailMisuse(
        call, "engine is owned by a view controller; destroying the controller ends it");
  }
}
