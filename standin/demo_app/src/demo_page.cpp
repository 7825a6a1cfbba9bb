/*
 * Keeps one DemoContent and turns it into the text in the view, and runs the loop that takes the
 * engine's events. Changes go into content_ first and are then painted, and each paint composes
 * the whole text again from fresh window facts. The waits share WaitUntil, which hands messages to
 * TakeMessage on the way, so a later start can change the page in the middle of a wait for
 * something else.
 */
#include "demo_page.h"

#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

#include "later_start.h"
#include "orvat_app_kit.h"

namespace orvat::standin::demo {
namespace {

// No event is of this kind, so waiting for it waits out the whole time.
constexpr int32_t kNoSuchEvent = -1;

uint32_t MillisecondsLeft(ULONGLONG deadline) {
  const ULONGLONG now = GetTickCount64();
  // The cast loses nothing: deadlines are set at most a 32-bit timeout ahead. Past the deadline
  // the answer is 0, where the unsigned subtraction would wrap to a huge wait.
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
  // content_.window holds what the last Paint read; before the first paint it is empty, so the
  // page is painted then.
  if (content_.window && *content_.window == facts) return;
  Paint();
}

CallReply DemoPage::Listen() {
  const app::SendResult sent =
      app::Send(app_, ORVAT_INSTANCE_CHANNEL, EncodeCallWithoutArguments(ORVAT_INSTANCE_LISTEN));
  return ReadCallReply(sent.reply);
}

void DemoPage::TakeMessage(const OrvatAppEvent& event) {
  std::optional<LaterStartCall> started;
  if (std::string_view(event.channel) == ORVAT_INSTANCE_CHANNEL) {
    started = ReadLaterStartCall(app::MessageData(event), ORVAT_INSTANCE_STARTED);
  }
  // A message on another channel and one that is not a well-formed "started" call both end here,
  // so each message taken gets one reply.
  if (!started) {
    DeclineMessage(app_, event);
    return;
  }
  // Answered before the page is painted, so the sender does not wait for the paint.
  app::Reply(app_, event.reply_id, EncodeSuccessReply());
  TakeLaterStart(content_, std::move(*started));
  content_.status = "Handed over by a later start of Orvat.";
  Paint();
}

bool DemoPage::WaitUntil(const std::function<bool(int32_t kind)>& done, uint32_t timeout_ms,
                         bool* shutdown) {
  const bool forever = timeout_ms == INFINITE;
  // Not used when `forever` is set. Otherwise it is fixed once, so events that arrive meanwhile do
  // not extend the wait.
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    OrvatAppEvent event{};
    const int32_t seen =
        app_.wait_event(app_.context, forever ? INFINITE : MillisecondsLeft(deadline), &event);
    if (seen == ORVAT_EVENT_SHUTDOWN) {
      if (shutdown != nullptr) *shutdown = true;
      return false;
    }
    if (seen == ORVAT_EVENT_MESSAGE) TakeMessage(event);
    // Asked only after TakeMessage ran, so a condition on content_ sees what this very event
    // changed.
    if (done(seen)) return true;
    // Only a wait that brought nothing can time out. With 0 ms left the loop still polls, so
    // events already queued are taken first, and a timeout of 0 is a single poll if nothing is
    // waiting.
    if (seen == ORVAT_EVENT_NONE && !forever && MillisecondsLeft(deadline) == 0) return false;
  }
}

bool DemoPage::WaitForEvent(int32_t kind, uint32_t timeout_ms, bool* shutdown) {
  return WaitUntil([kind](int32_t seen) { return seen == kind; }, timeout_ms, shutdown);
}

bool DemoPage::AwaitLaterStart(uint32_t timeout_ms, bool* shutdown) {
  // Compares counts, so later starts taken before this call do not satisfy the wait: with 2
  // already shown, it needs a third.
  const size_t before = content_.later_starts;
  return WaitUntil([this, before](int32_t) { return content_.later_starts > before; }, timeout_ms,
                   shutdown);
}

bool DemoPage::PassTime(uint32_t duration_ms) {
  bool shutdown = false;
  // The result is false for a timeout and a shutdown alike; only the flag tells them apart.
  WaitForEvent(kNoSuchEvent, duration_ms, &shutdown);
  return !shutdown;
}

void DeclineMessage(const OrvatAppHost& app, const OrvatAppEvent& event) {
  app.reply(app.context, event.reply_id, nullptr, 0);
}

}  // namespace orvat::standin::demo
