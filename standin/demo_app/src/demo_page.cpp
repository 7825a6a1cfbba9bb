#include "demo_page.h"

#include <windows.h>

#include <utility>

namespace orvat::standin::demo {
namespace {

// No event is of this kind, so waiting for it waits out the whole time.
constexpr int32_t kNoSuchEvent = -1;

uint32_t MillisecondsLeft(ULONGLONG deadline) {
  const ULONGLONG now = GetTickCount64();
  return now >= deadline ? 0 : static_cast<uint32_t>(deadline - now);
}

}  // namespace

void DemoPage::Paint() {
  content_.window = window_.Facts();
  app_.set_text(app_.context, ComposeDemoText(content_).c_str());
}

void DemoPage::SetStatus(std::string status) {
  content_.status = std::move(status);
  Paint();
}

void DemoPage::FollowWindow() {
  const WindowFacts facts = window_.Facts();
  if (content_.window && *content_.window == facts) return;
  Paint();
}

bool WaitForEvent(const OrvatAppHost& app, int32_t kind, uint32_t timeout_ms, bool* shutdown) {
  const bool forever = timeout_ms == INFINITE;
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    OrvatAppEvent event{};
    const int32_t seen =
        app.wait_event(app.context, forever ? INFINITE : MillisecondsLeft(deadline), &event);
    if (seen == ORVAT_EVENT_SHUTDOWN) {
      if (shutdown != nullptr) *shutdown = true;
      return false;
    }
    if (seen == kind) return true;
    if (seen == ORVAT_EVENT_MESSAGE) DeclineMessage(app, event);
    if (seen == ORVAT_EVENT_NONE && !forever && MillisecondsLeft(deadline) == 0) return false;
  }
}

bool PassTime(const OrvatAppHost& app, uint32_t duration_ms) {
  bool shutdown = false;
  WaitForEvent(app, kNoSuchEvent, duration_ms, &shutdown);
  return !shutdown;
}

void DeclineMessage(const OrvatAppHost& app, const OrvatAppEvent& event) {
  app.reply(app.context, event.reply_id, nullptr, 0);
}

}  // namespace orvat::standin::demo
