// The page the demo shows in the view, kept in step with the window and
// with later starts, and the app's side of waiting for the engine's events.
#ifndef ORVAT_DEMO_APP_DEMO_PAGE_H_
#define ORVAT_DEMO_APP_DEMO_PAGE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "demo_text.h"
#include "host_window.h"
#include "method_calls.h"
#include "orvat_app.h"

namespace orvat::standin::demo {

class DemoPage {
 public:
  DemoPage(const OrvatAppHost& app, const HostWindow& window, DemoContent content)
      : app_(app), window_(window), content_(std::move(content)) {}

  // Reads the window afresh and paints the page.
  void Paint();
  void SetStatus(std::string status);
  // Repaints only when the window's size or DPI changed since the last paint.
  void FollowWindow();

  // Asks the host to hand later starts of Orvat to this window. Only once
  // the host runs (HostWindow::AwaitHostRunning): the answer comes through
  // its message loop.
  CallReply Listen();

  // Answers a message from the host: a later start is shown and answered
  // success, anything else is declined.
  void TakeMessage(const OrvatAppEvent& event);

  // Waits up to `timeout_ms` (INFINITE: no limit) for an event of `kind`,
  // taking messages meanwhile and dropping other events. False on timeout,
  // or when the engine shuts down (then *shutdown is set).
  bool WaitForEvent(int32_t kind, uint32_t timeout_ms, bool* shutdown);

  // Waits up to `timeout_ms` for a later start to be shown, on the same
  // terms.
  bool AwaitLaterStart(uint32_t timeout_ms, bool* shutdown);

  // Lets `duration_ms` pass while taking the engine's events. False when the
  // engine shut down meanwhile.
  bool PassTime(uint32_t duration_ms);

  const DemoContent& content() const { return content_; }

 private:
  // Takes events until `done` says so for one of them.
  bool WaitUntil(const std::function<bool(int32_t kind)>& done, uint32_t timeout_ms,
                 bool* shutdown);

  const OrvatAppHost& app_;
  const HostWindow& window_;
  DemoContent content_;
};

// Answers a message with nothing, as a host's channel does for a method it
// does not know.
void DeclineMessage(const OrvatAppHost& app, const OrvatAppEvent& event);

}  // namespace orvat::standin::demo

#endif  // ORVAT_DEMO_APP_DEMO_PAGE_H_
