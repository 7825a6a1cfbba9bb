// The demo app's entry, called by the engine on a thread of its own once the
// view exists.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "demo_options.h"
#include "demo_page.h"
#include "host_window.h"
#include "orvat_app_kit.h"
#include "runs.h"

namespace {

// Without a window to drive there is no page either: every message is
// declined.
void WaitForShutdown(const OrvatAppHost& app) {
  OrvatAppEvent event{};
  while (app.wait_event(app.context, INFINITE, &event) != ORVAT_EVENT_SHUTDOWN) {
    if (event.kind == ORVAT_EVENT_MESSAGE) orvat::standin::demo::DeclineMessage(app, event);
  }
}

// Only the engine's going away ends the wait; later starts still show.
void WaitForShutdown(orvat::standin::demo::DemoPage& page) {
  bool shutdown = false;
  page.WaitForEvent(ORVAT_EVENT_SHUTDOWN, INFINITE, &shutdown);
}

}  // namespace

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  using namespace orvat::standin::demo;
  const OrvatAppHost& app = *host;
  const FrameApiTable* api = HostWindow::FindFrameApi();
  if (api == nullptr) {
    // Not run by the host: there is no window to drive.
    std::printf("demo: no frame table exported by the executable\n");
    std::fflush(stdout);
    WaitForShutdown(app);
    return 1;
  }
  const HostWindow window(app, *api);
  std::vector<std::string> arguments = orvat::standin::app::Arguments(app);
  const DemoOptions options = ParseDemoOptions(arguments);

  // Before the window can be seen, so the user never meets it smaller.
  window.SetMinimumSize(kMinLogicalWidth, kMinLogicalHeight);
  window.PermitShow();

  DemoContent content;
  content.arguments = std::move(arguments);
  content.share_payload = options.share_payload;
  DemoPage page(app, window, std::move(content));

  if (options.scripted) {
    RunScripted(app, window, page, options);
  } else if (window.AwaitHostRunning()) {
    // The page is set before the window shows, so its first picture is the
    // page and never an empty frame.
    page.Paint();
    window.Show();
    // From here on a later start can be shown at any moment.
    page.Listen();
    RunInteractive(app, window, page);
  }
  WaitForShutdown(page);
  return 0;
}
