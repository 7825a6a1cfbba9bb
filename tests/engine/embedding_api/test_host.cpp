#include "test_host.h"

#include <cwchar>
#include <mutex>

#include "probe_protocol.h"

namespace orvat::test {
namespace {

std::mutex notes_mutex;
// Callers hold `notes_mutex`, since notes may be added on one thread while a test reads on
// another.
std::vector<std::string>& NoteLines() {
  static std::vector<std::string> lines;
  return lines;
}

// Not locked, so it should be set before the code that asks for it is started.
HWND probe_host_window = nullptr;

constexpr wchar_t kHostWindowClass[] = L"EngineTestHostWindow";

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == probe::kAskMessage) return probe::kAskAnswer;
  return DefWindowProcW(window, message, wParam, lParam);
}

// A hook procedure gets no user data, so it finds its log here. That allows one log at a time.
WindowCreationLog* active_creation_log = nullptr;

}  // namespace
}  // namespace orvat::test

// Exported under its plain C name, so that a library in this process can look it up. A null line
// is noted as an empty one.
extern "C" __declspec(dllexport) void engine_probe_note(const char* line) {
  orvat::test::Notes::Add(line != nullptr ? line : "");
}

extern "C" __declspec(dllexport) HANDLE engine_probe_release_event() {
  return orvat::test::ReleaseEvent();
}

extern "C" __declspec(dllexport) HWND engine_probe_host_window() {
  return orvat::test::probe_host_window;
}

namespace orvat::test {

void Notes::Add(const std::string& line) {
  std::lock_guard<std::mutex> lock(notes_mutex);
  NoteLines().push_back(line);
}

// Returns a copy made under the lock, so callers can walk it while further notes arrive.
std::vector<std::string> Notes::Lines() {
  std::lock_guard<std::mutex> lock(notes_mutex);
  return NoteLines();
}

void Notes::Clear() {
  std::lock_guard<std::mutex> lock(notes_mutex);
  NoteLines().clear();
}

// The index of the first line equal to `line`, or -1. It counts from the last Clear.
int Notes::Find(const std::string& line) {
  const std::vector<std::string> lines = Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == line) return static_cast<int>(i);
  }
  return -1;
}

// Returns the rest of each matching line: for the prefix "hold " the note "hold 1 0" gives "1 0".
std::vector<std::string> Notes::WithPrefix(const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : Lines()) {
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line.substr(prefix.size()));
  }
  return found;
}

// A manual-reset event: once set it stays set for later tests, so one that needs it closed resets
// it first.
HANDLE ReleaseEvent() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

void SetProbeHostWindow(HWND window) { probe_host_window = window; }

namespace {
constexpr char kStrictVariable[] = "ORVAT_ENGINE_STANDIN_STRICT";
}  // namespace

ScopedStrictSwitches::ScopedStrictSwitches(const char* list) {
  char value[1024];
  const DWORD length = GetEnvironmentVariableA(kStrictVariable, value, sizeof(value));
  had_value_ = length > 0 && length < sizeof(value);
  if (had_value_) value_.assign(value, length);
  SetEnvironmentVariableA(kStrictVariable, list);
}

ScopedStrictSwitches::~ScopedStrictSwitches() {
  SetEnvironmentVariableA(kStrictVariable, had_value_ ? value_.c_str() : nullptr);
}

bool PumpUntilNote(const std::string& line, DWORD timeout_ms) {
  return PumpMessagesUntil([&] { return Notes::Find(line) >= 0; }, timeout_ms);
}

// Does not pump messages, unlike PumpUntilNote, so what is queued for this thread stays queued.
// The note is looked for before the clock, so even a timeout of 0 checks once.
bool SleepUntilNote(const std::string& line, DWORD timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  while (Notes::Find(line) < 0) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(10);
  }
  return true;
}

FlutterDesktopEngineRef MakeEngine(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv;
  // Borrows the characters from `arguments`, which outlives the create call below.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  FlutterDesktopEngineProperties properties{};
  properties.assets_path = L"data\\flutter_assets";
  properties.icu_data_path = L"data\\icudtl.dat";
  properties.aot_library_path = L"data\\app.so";
  properties.dart_entrypoint = "";
  properties.dart_entrypoint_argc = static_cast<int>(argv.size());
  properties.dart_entrypoint_argv = argv.empty() ? nullptr : argv.data();
  // The engine copies what it needs: the strings die with this frame.
  return FlutterDesktopEngineCreate(&properties);
}

// The engine belongs to the controller from this call on, even when the controller is refused, so
// there is nothing to destroy here on failure.
UniqueController StartApp(const std::vector<std::string>& arguments, int width, int height) {
  return UniqueController(FlutterDesktopViewControllerCreate(width, height, MakeEngine(arguments)));
}

HostWindow::HostWindow() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = HostWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kHostWindowClass;
  RegisterClassExW(&window_class);  // fails harmlessly from the second window on
  window_.reset(CreateWindowExW(0, kHostWindowClass, L"host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                0, 0, 640, 480, nullptr, nullptr, GetModuleHandleW(nullptr),
                                nullptr));
}

WindowCreationLog::WindowCreationLog() {
  // Set before the hook goes in, and cleared after it is removed, so the hook does not run without
  // a log. It covers windows created by the current thread.
  active_creation_log = this;
  hook_.reset(SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId()));
}

WindowCreationLog::~WindowCreationLog() {
  hook_.reset();
  active_creation_log = nullptr;
}

LRESULT CALLBACK WindowCreationLog::Hook(int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (code == HCBT_CREATEWND && active_creation_log != nullptr) {
    const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
    const HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t class_name[256] = {};
    GetClassNameW(window, class_name, 256);
    // Copied now because the creation data is valid only during the hook call.
    active_creation_log->creations_.push_back(
        Creation{class_name, window, create->lpcs->lpCreateParams, create->lpcs->hwndParent,
                 create->lpcs->cx, create->lpcs->cy});
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

namespace {

// Enumeration lists windows of other processes too, hence the process check.
bool IsViewOfThisProcess(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t class_name[32] = {};
  GetClassNameW(window, class_name, 32);
  return process == GetCurrentProcessId() && std::wcscmp(class_name, L"FLUTTERVIEW") == 0;
}

BOOL CALLBACK CountViewWindow(HWND window, LPARAM count) {
  *reinterpret_cast<int*>(count) += IsViewOfThisProcess(window) ? 1 : 0;
  return TRUE;
}

// EnumWindows yields top-level windows; their descendants are enumerated here so that an embedded
// view is counted as well.
BOOL CALLBACK CountViewWindowsFrom(HWND top_level, LPARAM count) {
  CountViewWindow(top_level, count);
  EnumChildWindows(top_level, CountViewWindow, count);
  return TRUE;
}

}  // namespace

int ViewWindowsOfThisProcess() {
  int count = 0;
  EnumWindows(CountViewWindowsFrom, reinterpret_cast<LPARAM>(&count));
  return count;
}

// Gives 0 for an empty capture too, so check the size as well.
size_t ClientPixels::CountNot(COLORREF color) const {
  size_t count = 0;
  for (const COLORREF pixel : pixels) count += pixel != color ? 1 : 0;
  return count;
}

ClientPixels PrintClient(HWND window) {
  ClientPixels result;
  RECT client{};
  GetClientRect(window, &client);
  result.width = client.right;
  result.height = client.bottom;
  if (result.width <= 0 || result.height <= 0) return result;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = result.width;
  info.bmiHeader.biHeight = -result.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  // The window draws straight into the bitmap, so it need not be visible.
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  // GDI may batch drawing; the bits must be complete before they are read directly.
  GdiFlush();
  const auto* rows = static_cast<const uint32_t*>(bits);
  for (int i = 0; i < result.width * result.height; ++i) {
    const uint32_t bgra = rows[i];
    // The bitmap holds red in the high byte and COLORREF in the low one: 0x00123456 becomes
    // 0x00563412. The top byte is dropped.
    result.pixels.push_back(RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF));
  }
  // A bitmap cannot be deleted while it is selected into a DC.
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return result;
}

// Registers this object's address, so it must stay in place while messages can arrive.
void RecordingHandler::InstallOn(FlutterDesktopMessengerRef messenger, const char* channel) {
  FlutterDesktopMessengerSetCallback(messenger, channel, OnMessage, this);
}

void RecordingHandler::OnMessage(FlutterDesktopMessengerRef messenger,
                                 const FlutterDesktopMessage* message, void* user_data) {
  auto* self = static_cast<RecordingHandler*>(user_data);
  ChannelCall call{GetCurrentThreadId(), InsidePumpDispatch(), message->channel, std::string(),
                   message->response_handle};
  if (message->message != nullptr) {
    call.data.assign(reinterpret_cast<const char*>(message->message), message->message_size);
  }
  // Recorded before responding, so the call is on record whatever the responder does.
  self->calls_.push_back(call);
  if (self->respond_) self->respond_(messenger, call);
}

bool SendResponse(FlutterDesktopMessengerRef messenger,
                  const FlutterDesktopMessageResponseHandle* handle, const std::string& data) {
  return FlutterDesktopMessengerSendResponse(
      messenger, handle, reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

bool ReplyRecorder::SendTo(FlutterDesktopMessengerRef messenger, const char* channel,
                           const std::string& data) {
  return FlutterDesktopMessengerSendWithReply(messenger, channel,
                                              reinterpret_cast<const uint8_t*>(data.data()),
                                              data.size(), OnReply, this);
}

void ReplyRecorder::OnReply(const uint8_t* data, size_t size, void* user_data) {
  auto* self = static_cast<ReplyRecorder*>(user_data);
  // Keeps a null reply apart from an empty one; both have empty text.
  self->replies_.push_back(HostReply{
      GetCurrentThreadId(), InsidePumpDispatch(), data != nullptr,
      data != nullptr ? std::string(reinterpret_cast<const char*>(data), size) : std::string()});
}

}  // namespace orvat::test
