#include "app_runner.h"

#include <algorithm>
#include <cwchar>
#include <atomic>
#include <new>
#include <utility>

#include "strict_switches.h"
#include "text_record.h"

namespace orvat::standin::engine {

// Everything the running app can reach. The app thread holds a reference of
// its own, so an app that outlives the engine still finds it, and the library
// is freed by whichever side lets go last (never while its code runs).
struct AppSession {
  // Members are destroyed in reverse order, so the library is unloaded after everything declared
  // below it is gone.
  UniqueLibrary library;
  OrvatAppMainFn entry = nullptr;
  std::shared_ptr<AppLink> link;
  std::vector<std::string> arguments;
  // Points into the strings in `arguments`, which must stay unchanged once this is filled.
  std::vector<const char*> argv;
  OrvatAppHost table{};
  UniqueHandle go;  // manual reset: set by Start, or to cancel
  std::atomic<bool> cancelled{false};
};

namespace {

AppLink& LinkOf(void* context) { return *static_cast<AppSession*>(context)->link; }

int32_t HostSend(void* context, const char* channel, const uint8_t* data, size_t size,
                 OrvatAppBuffer* reply) {
  Bytes answer;
  const int32_t status = LinkOf(context).Send(channel, data, size, &answer);
  if (reply != nullptr) {
    *reply = OrvatAppBuffer{};
    if (!answer.empty()) {
      // The buffer belongs to the app until it comes back through HostFreeBuffer, whose delete[]
      // matches this allocation. An empty answer allocates nothing and stays null with size 0.
      reply->data = new (std::nothrow) uint8_t[answer.size()];
      if (reply->data != nullptr) {
        std::copy(answer.begin(), answer.end(), reply->data);
        reply->size = answer.size();
      }
    }
  }
  return status;
}

void HostFreeBuffer(void*, OrvatAppBuffer* buffer) {
  if (buffer == nullptr) return;
  // Resetting the struct afterwards makes a second call with it harmless, as deleting null does
  // nothing.
  delete[] buffer->data;
  *buffer = OrvatAppBuffer{};
}

int32_t HostWaitEvent(void* context, uint32_t timeout_ms, OrvatAppEvent* event) {
  return LinkOf(context).WaitEvent(timeout_ms, event);
}

void HostReply(void* context, uint64_t reply_id, const uint8_t* data, size_t size) {
  LinkOf(context).Reply(reply_id, data, size);
}

void HostSetText(void* context, const char* utf8_text) {
  LinkOf(context).SetText(utf8_text != nullptr ? utf8_text : "");
}

HWND HostViewWindow(void* context) { return LinkOf(context).ViewWindow(); }

int32_t HostRunAsEngine(void* context, void (*code)(void*), void* code_context) {
  if (code == nullptr) return ORVAT_SEND_CANCELLED;
  if (!StrictSwitchOn(StrictSwitch::kAppCallsOnUiThread)) {
    code(code_context);
    return ORVAT_SEND_REPLIED;
  }
  return LinkOf(context).RunOnWindowThread(code, code_context);
}

size_t HostQuery(void* context, const char* what, char* buffer, size_t capacity) {
  const std::string text = LinkOf(context).Query(what != nullptr ? what : "");
  return CopyToCallerBuffer(text, buffer, capacity);
}

DWORD WINAPI AppThreadMain(void* parameter) noexcept {
  // Takes over the reference Prepare put on the heap and releases it when this function returns,
  // after the entry has finished.
  std::unique_ptr<std::shared_ptr<AppSession>> held(
      static_cast<std::shared_ptr<AppSession>*>(parameter));
  AppSession& session = **held;
  WaitForSingleObject(session.go.get(), INFINITE);
  if (session.cancelled) return 0;
  session.entry(&session.table);
  session.link->AppReturned();
  return 0;
}

}  // namespace

DWORD AppStopLimitMs() {
  wchar_t value[16];
  const DWORD length = GetEnvironmentVariableW(L"ORVAT_ENGINE_STANDIN_APP_STOP_MS", value, 16);
  // The call returns 0 for an unset variable and the needed size for a value that does not fit, so
  // at most 15 characters are read. "250" gives 250 ms; text without a leading number gives 0, and
  // Stop then hardly waits.
  if (length == 0 || length >= 16) return INFINITE;
  return static_cast<DWORD>(std::wcstoul(value, nullptr, 10));
}

std::unique_ptr<AppRunner> AppRunner::Load(const std::wstring& library_path,
                                           std::shared_ptr<AppLink> link,
                                           std::vector<std::string> arguments) {
  if (library_path.empty()) return nullptr;
  // Altered search path: the app's own dependencies are found beside it.
  UniqueLibrary library(
      LoadLibraryExW(library_path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!library) return nullptr;
  const auto entry = ProcAddress<OrvatAppMainFn>(library.get(), ORVAT_APP_ENTRY_NAME);
  if (entry == nullptr) return nullptr;

  auto session = std::make_shared<AppSession>();
  session->go.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!session->go) return nullptr;
  session->library = std::move(library);
  session->entry = entry;
  session->link = std::move(link);
  session->arguments = std::move(arguments);
  for (const std::string& argument : session->arguments) session->argv.push_back(argument.c_str());

  OrvatAppHost& table = session->table;
  table.struct_size = sizeof(OrvatAppHost);
  table.context = session.get();
  table.argc = static_cast<int>(session->argv.size());
  table.argv = session->argv.empty() ? nullptr : session->argv.data();
  table.send = HostSend;
  table.free_buffer = HostFreeBuffer;
  table.wait_event = HostWaitEvent;
  table.reply = HostReply;
  table.set_text = HostSetText;
  table.view_window = HostViewWindow;
  table.query = HostQuery;
  table.run_as_engine = HostRunAsEngine;
  return std::unique_ptr<AppRunner>(new AppRunner(std::move(session)));
}

AppRunner::AppRunner(std::shared_ptr<AppSession> session) : session_(std::move(session)) {}

AppRunner::~AppRunner() {
  // A prepared thread still waits on the event. The cancel flag is set before the event, so the
  // thread wakes, sees it and returns without calling the entry.
  if (thread_ && !started_) {
    session_->cancelled = true;
    SetEvent(session_->go.get());
  }
}

bool AppRunner::Prepare() {
  if (thread_) return true;
  // CreateThread passes a single pointer, so the counted reference travels on the heap. The new
  // thread deletes it, or this function does when no thread was made.
  auto* held = new std::shared_ptr<AppSession>(session_);
  thread_.reset(CreateThread(nullptr, 0, AppThreadMain, held, 0, nullptr));
  if (!thread_) {
    delete held;
    return false;
  }
  return true;
}

bool AppRunner::Start() {
  if (!Prepare()) return false;
  // Comes before the event, so the link already accepts host messages when the entry begins.
  session_->link->MarkAppRunning();
  started_ = true;
  SetEvent(session_->go.get());
  return true;
}

bool AppRunner::Stop(DWORD timeout_ms) {
  if (!thread_) return true;
  HANDLE thread = thread_.get();
  if (StrictSwitchOn(StrictSwitch::kDeafTeardown)) {
    // As an engine that waits for its threads and hears nothing meanwhile.
    return WaitForSingleObject(thread, INFINITE) == WAIT_OBJECT_0;
  }
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    // Worked out anew on each pass, so a stream of sent messages cannot stretch the limit: with
    // 500 ms allowed and 120 ms gone, the next wait lasts at most 380 ms.
    const DWORD left = timeout_ms == INFINITE ? INFINITE
                       : now >= deadline      ? 0
                                              : static_cast<DWORD>(deadline - now);
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &thread, left, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) return true;
    // The second value means a sent message has arrived; a timeout or a failed wait ends here as
    // not stopped.
    if (woke != WAIT_OBJECT_0 + 1) return false;
    // Peeking serves the sent messages; posted ones stay queued for the loop.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace orvat::standin::engine
