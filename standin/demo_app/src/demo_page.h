// The page the demo shows in the view, kept in step with the window, and the
// app's side of waiting for the engine's events.
#ifndef ORVAT_DEMO_APP_DEMO_PAGE_H_
#define ORVAT_DEMO_APP_DEMO_PAGE_H_

#include <cstdint>
#include <string>
#include <utility>

#include "demo_text.h"
#include "host_window.h"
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

  const DemoContent& content() const { return content_; }

 private:
  const OrvatAppHost& app_;
  const HostWindow& window_;
  DemoContent content_;
};

// Waits up to `timeout_ms` (INFINITE: no limit) for an event of `kind`,
// dropping others. False on timeout, or when the engine shuts down (then
// *shutdown is set).
bool WaitForEvent(const OrvatAppHost& app, int32_t kind, uint32_t timeout_ms, bool* shutdown);

// Lets `duration_ms` pass while taking the engine's events. False when the
// engine shut down meanwhile.
bool PassTime(const OrvatAppHost& app, uint32_t duration_ms);

// Answers every message the host sends with nothing: the demo offers no
// channels of its own.
void DeclineMessage(const OrvatAppHost& app, const OrvatAppEvent& event);

}  // namespace orvat::standin::demo

#endif  // ORVAT_DEMO_APP_DEMO_PAGE_H_
