/*
 * Runs the interactive event loop: each pass waits up to 200 ms for an event, hands messages to
 * the page, turns a press in the strip into a drag and refreshes the page, until shutdown or an
 * unanswered drag.
 */
#include <string>

#include "drag_strip.h"
#include "runs.h"

namespace orvat::standin::demo {
namespace {

// How often the page looks at the window: the app hears of no resize.
constexpr uint32_t kFollowIntervalMs = 200;
constexpr wchar_t kInteractiveTitle[] = L"Orvat \u00b7 demo";

}  // namespace

void RunInteractive(const OrvatAppHost& app, const HostWindow& window, DemoPage& page) {
  window.SetTitle(kInteractiveTitle);
  for (;;) {
    OrvatAppEvent event{};
    const int32_t kind = app.wait_event(app.context, kFollowIntervalMs, &event);
    if (kind == ORVAT_EVENT_SHUTDOWN) return;
    if (kind == ORVAT_EVENT_MESSAGE) page.TakeMessage(event);
    // Until the page has window facts, 96 DPI is assumed, a strip of 40 pixels.
    if (kind == ORVAT_EVENT_POINTER && event.pointer_action == ORVAT_POINTER_DOWN &&
        IsInDragStrip(event.y, page.content().window ? page.content().window->dpi : 96)) {
      const DragOutcome drag = window.Drag();
      if (!drag.replied) return;
      page.SetStatus(std::string("Last drag: ") + DescribeCallReply(drag.reply) + ".");
    }
    page.FollowWindow();
  }
}

}  // namespace orvat::standin::demo
