// Harness of the engine test host: a program that drives the stand-in engine
// through its C interface, with its own message loop, and hears from the
// probe app through exported functions.
#ifndef ORVAT_TESTS_ENGINE_EMBEDDING_API_TEST_HOST_H_
#define ORVAT_TESTS_ENGINE_EMBEDDING_API_TEST_HOST_H_

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/owned_handles.h"
#include "embedding/flutter_desktop_api.h"
#include "message_pump.h"

namespace orvat::test {

// Lines the probe app noted, in order, from whichever thread.
class Notes {
 public:
  static void Add(const std::string& line);
  static std::vector<std::string> Lines();
  static void Clear();
  // Index of the first line equal to `line`, or -1.
  static int Find(const std::string& line);
  // Every line starting with `prefix`, in order, without the prefix.
  static std::vector<std::string> WithPrefix(const std::string& prefix);
};

// What the probe reads through the host's exports.
HANDLE ReleaseEvent();  // manual-reset, created unsignalled
void SetProbeHostWindow(HWND window);

// The stand-in's strict switches as `list` names them while this lives (in
// this process, where the engine reads them when they matter); what was set
// before comes back after.
class ScopedStrictSwitches {
 public:
  explicit ScopedStrictSwitches(const char* list);
  ~ScopedStrictSwitches();
  ScopedStrictSwitches(const ScopedStrictSwitches&) = delete;
  ScopedStrictSwitches& operator=(const ScopedStrictSwitches&) = delete;

 private:
  bool had_value_ = false;
  std::string value_;
};

// Runs the message loop (PumpMessagesUntil) until the probe noted `line`.
bool PumpUntilNote(const std::string& line, DWORD timeout_ms = 10000);
// Waits without running the message loop.
bool SleepUntilNote(const std::string& line, DWORD timeout_ms = 10000);

struct ControllerDestroyer {
  void operator()(FlutterDesktopViewControllerRef controller) const {
    FlutterDesktopViewControllerDestroy(controller);
  }
};
using UniqueController = std::unique_ptr<FlutterDesktopViewController, ControllerDestroyer>;

// An engine on the testbed's app, with these entry arguments.
FlutterDesktopEngineRef MakeEngine(const std::vector<std::string>& arguments);
UniqueController StartApp(const std::vector<std::string>& arguments, int width = 400,
                          int height = 300);

// A top-level window of the host's own, answering the probe's ask message.
class HostWindow {
 public:
  HostWindow();
  HWND get() const { return window_.get(); }

 private:
  orvat::UniqueWindow window_;
};

// Every window created on this thread while it lives, seen by a WH_CBT hook.
class WindowCreationLog {
 public:
  struct Creation {
    std::wstring class_name;
    HWND window;
    void* parameter;
    HWND parent;
    int width;
    int height;
  };
  WindowCreationLog();
  ~WindowCreationLog();
  WindowCreationLog(const WindowCreationLog&) = delete;
  WindowCreationLog& operator=(const WindowCreationLog&) = delete;
  const std::vector<Creation>& creations() const { return creations_; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) noexcept;
  orvat::UniqueHook hook_;
  std::vector<Creation> creations_;
};

// Views (FLUTTERVIEW) among this process's windows, children included. Other
// test programs make views on the same desktop at the same time; theirs do
// not count.
int ViewWindowsOfThisProcess();

// The view's client area as WM_PRINTCLIENT paints it, row by row.
struct ClientPixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  size_t CountNot(COLORREF color) const;
};
ClientPixels PrintClient(HWND window);

// A channel handler that records each call and then runs `respond`.
struct ChannelCall {
  DWORD thread;
  bool inside_dispatch;
  std::string channel;
  std::string data;
  const FlutterDesktopMessageResponseHandle* handle;
};
class RecordingHandler {
 public:
  using Respond = std::function<void(FlutterDesktopMessengerRef, const ChannelCall&)>;
  explicit RecordingHandler(Respond respond = nullptr) : respond_(std::move(respond)) {}
  void InstallOn(FlutterDesktopMessengerRef messenger, const char* channel);
  const std::vector<ChannelCall>& calls() const { return calls_; }

 private:
  static void OnMessage(FlutterDesktopMessengerRef messenger, const FlutterDesktopMessage* message,
                        void* user_data);
  Respond respond_;
  std::vector<ChannelCall> calls_;
};

bool SendResponse(FlutterDesktopMessengerRef messenger,
                  const FlutterDesktopMessageResponseHandle* handle, const std::string& data);

// Reply callbacks of messages the host sent to the app.
struct HostReply {
  DWORD thread;
  bool inside_dispatch;
  bool has_data;
  std::string data;
};
class ReplyRecorder {
 public:
  bool SendTo(FlutterDesktopMessengerRef messenger, const char* channel, const std::string& data);
  const std::vector<HostReply>& replies() const { return replies_; }

 private:
  static void OnReply(const uint8_t* data, size_t size, void* user_data);
  std::vector<HostReply> replies_;
};

}  // namespace orvat::test

#endif  // ORVAT_TESTS_ENGINE_EMBEDDING_API_TEST_HOST_H_
