// The host's window as the app's native side reaches it: the table the
// executable exports, the private window command and the window channel.
#ifndef ORVAT_DEMO_APP_HOST_WINDOW_H_
#define ORVAT_DEMO_APP_HOST_WINDOW_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "demo_text.h"
#include "frame/frame_api.h"
#include "frame/frame_command.h"
#include "orvat_app.h"
#include "method_calls.h"

namespace orvat::standin::demo {

inline constexpr int32_t kMinLogicalWidth = 400;
inline constexpr int32_t kMinLogicalHeight = 300;

struct DragOutcome {
  bool replied = false;  // false: the engine shut down first
  CallReply reply = CallReply::kUnreadable;
};

class HostWindow {
 public:
  // Null when the executable exports no frame table, i.e. is not the host.
  static const FrameApiTable* FindFrameApi();

  HostWindow(const OrvatAppHost& app, const FrameApiTable& api) : app_(app), api_(api) {}

  HWND main_window() const;
  HWND view_window() const;

  void SetMinimumSize(int32_t logical_width, int32_t logical_height) const;
  void PermitShow() const;

  // Returns once the host has finished opening its window: the answer to a
  // message comes back through the host's message loop, which runs only then.
  // False when the engine shut down first.
  bool AwaitHostRunning() const;

  // Window commands, carried out by the window's thread before these return.
  // False when there is no window to send them to.
  bool Show() const;
  bool Resize(int32_t width, int32_t height) const;  // physical pixels
  bool SetTitle(const std::wstring& title) const;

  // Blocks until the move loop is over.
  DragOutcome Drag() const;

  WindowFacts Facts() const;

 private:
  bool SendPosition(const FramePositionRequest& request) const;

  const OrvatAppHost& app_;
  const FrameApiTable& api_;
};

std::wstring WindowTitle(HWND window);
std::string Utf8FromWide(const std::wstring& text);

}  // namespace orvat::standin::demo

#endif  // ORVAT_DEMO_APP_HOST_WINDOW_H_
