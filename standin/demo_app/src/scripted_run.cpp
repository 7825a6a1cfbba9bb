// The unattended tour: each step does one thing through the host's doors,
// checks what the window did and prints one line about it.
#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "drag_strip.h"
#include "orvat_move_loop.h"
#include "share_reading.h"
#include "runs.h"

namespace orvat::standin::demo {
namespace {

constexpr wchar_t kScriptedTitle[] = L"Orvat demo \u00b7 scripted";
constexpr int32_t kTourLogicalWidth = 640;
constexpr int32_t kTourLogicalHeight = 480;
// Below the minimum on both sides, so the limit has to hold the window.
constexpr int32_t kTooSmallLogicalWidth = 200;
constexpr int32_t kTooSmallLogicalHeight = 150;
// How far the pointer carries the window, in physical pixels, toward the
// middle of the screen so that no edge stops it short.
constexpr POINT kDragDistance = {40, 30};
// The engine paints a page it is given at once; a page never painted is the
// step's fault, not a reason to hang.
constexpr uint32_t kLaterStartPaintTimeoutMs = 5000;

class Report {
 public:
  void Step(const char* step, bool ok, const std::string& details) {
    if (!ok) ++failures_;
    std::printf("demo: %s %s: %s\n", step, ok ? "ok" : "FAILED", details.c_str());
    std::fflush(stdout);
  }
  void Note(const std::string& text) {
    std::printf("demo: %s\n", text.c_str());
    std::fflush(stdout);
  }
  int failures() const { return failures_; }

 private:
  int failures_ = 0;
};

// What the page shows of a share, in a line.
std::string DescribeShare(const std::string& payload) {
  const std::optional<ReceivedShare> share = ReadSharePayload(payload);
  if (!share) return "unread, " + std::to_string(payload.size()) + " bytes";
  std::string description;
  if (share->content) {
    description = std::string(LooksLikeLink(*share->content) ? "link" : "text") + " \"" +
                  *share->content + "\"";
  }
  if (share->paths) {
    if (!description.empty()) description += " and ";
    description += std::to_string(share->paths->size()) + " files";
  }
  return description.empty() ? "nothing the app reads" : description;
}

std::string Size(int32_t width, int32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Plays the user's hand during a drag, from a thread of its own: once the
// window's thread runs the system's move loop, the pointer moves by
// kDragDistance toward the middle of the screen and lets go. Where a window
// manager runs the move instead, no loop starts, and the hand stops when the
// drag has been answered. The wait has no deadline of its own: a loop that
// neither starts nor lets the drag be answered leaves the tour hanging, and
// whoever runs the demo (the test's clock, the user) ends it.
class PointerHand {
 public:
  explicit PointerHand(HWND window) : thread_([this, window] { Play(window); }) {}
  ~PointerHand() {
    stop_ = true;
    thread_.join();
  }
  PointerHand(const PointerHand&) = delete;
  PointerHand& operator=(const PointerHand&) = delete;

  bool saw_move_loop() const { return saw_move_loop_; }
  // How far the pointer went, once the move loop was seen.
  POINT carried() const { return {carried_x_, carried_y_}; }

 private:
  static void SendPointer(DWORD flags, LONG x = 0, LONG y = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
      // Absolute input is in 1/65535 of the primary screen, rounded to the
      // pixel's centre.
      input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
      input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    SendInput(1, &input, sizeof(input));
  }

  // Waits until the loop runs, reading its state every few milliseconds;
  // false when the drag was answered first.
  bool AwaitMoveLoop(DWORD thread) const {
    while (!app::InMoveLoop(thread)) {
      if (stop_) return false;
      Sleep(2);
    }
    return true;
  }

  void Play(HWND window) {
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (!AwaitMoveLoop(thread)) return;
    saw_move_loop_ = true;
    POINT start{};
    GetCursorPos(&start);
    carried_x_ = start.x < GetSystemMetrics(SM_CXSCREEN) / 2 ? kDragDistance.x : -kDragDistance.x;
    carried_y_ = start.y < GetSystemMetrics(SM_CYSCREEN) / 2 ? kDragDistance.y : -kDragDistance.y;
    // Both go to the loop's thread through one input queue, in this order:
    // the window follows the move before the button-up ends the loop.
    SendPointer(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, start.x + carried_x_,
                start.y + carried_y_);
    SendPointer(MOUSEEVENTF_LEFTUP);
  }

  std::atomic<bool> stop_{false};
  std::atomic<bool> saw_move_loop_{false};
  std::atomic<LONG> carried_x_{0};
  std::atomic<LONG> carried_y_{0};
  std::thread thread_;
};

class Tour {
 public:
  Tour(const OrvatAppHost& app, const HostWindow& window, DemoPage& page,
       const DemoOptions& options)
      : app_(app), window_(window), page_(page), options_(options) {}

  // False when the engine went away and there is nothing left to do.
  bool Run() {
    const DemoContent& content = page_.content();
    report_.Note("entry arguments: " + std::to_string(content.arguments.size()) +
                 ", share payload: " +
                 (content.share_payload ? std::to_string(content.share_payload->size()) + " bytes"
                                        : std::string("none")));
    report_.Note("minimum size set to " + Size(kMinLogicalWidth, kMinLogicalHeight) +
                 " logical pixels");
    if (!window_.AwaitHostRunning()) return false;
    if (!Show()) return false;
    Listen();
    if (options_.hold_ms > 0) {
      report_.Note("holding the first picture for " + std::to_string(options_.hold_ms) + " ms");
      if (!page_.PassTime(options_.hold_ms)) return false;
    }
    Retitle();
    Resize();
    HoldMinimumSize();
    if (!Drag()) return false;
    if (options_.await_later_start_ms > 0 && !AwaitLaterStart()) return false;
    return true;
  }

  void Close() {
    page_.SetStatus("Scripted tour over: closing.");
    report_.Step("close", PostMessageW(window_.main_window(), WM_CLOSE, 0, 0) != FALSE,
                 "asked the window to close");
    if (report_.failures() == 0) {
      report_.Note("scripted run passed");
    } else {
      report_.Note("scripted run FAILED (" + std::to_string(report_.failures()) + " steps)");
    }
  }

 private:
  uint32_t Dpi() const { return window_.Facts().dpi; }

  bool Show() {
    const bool hidden_before = !IsWindowVisible(window_.main_window());
    page_.SetStatus("Scripted tour: shown.");
    window_.Show();
    bool shutdown = false;
    // The engine paints the page it was given; only its going away, after a
    // close, ends the wait otherwise.
    const bool painted = page_.WaitForEvent(ORVAT_EVENT_FRAME, INFINITE, &shutdown);
    if (shutdown) return false;
    const bool visible = IsWindowVisible(window_.main_window()) != FALSE;
    report_.Step(
        "show", hidden_before && visible && painted,
        std::string(hidden_before ? "hidden until the page was set" : "visible too early") + ", " +
            (visible ? "shown" : "not shown") + ", " +
            (painted ? "first frame painted" : "no frame painted"));
    return true;
  }

  void Retitle() {
    window_.SetTitle(kScriptedTitle);
    const std::wstring title = WindowTitle(window_.main_window());
    report_.Step("title", title == kScriptedTitle, "\"" + Utf8FromWide(title) + "\"");
  }

  // Sizes the window to logical width x height; returns its size after.
  WindowFacts ResizeTo(int32_t logical_width, int32_t logical_height) {
    const uint32_t dpi = Dpi();
    window_.Resize(ToPhysical(logical_width, dpi), ToPhysical(logical_height, dpi));
    page_.Paint();
    return window_.Facts();
  }

  void Resize() {
    const WindowFacts facts = ResizeTo(kTourLogicalWidth, kTourLogicalHeight);
    const int32_t width = ToPhysical(kTourLogicalWidth, facts.dpi);
    const int32_t height = ToPhysical(kTourLogicalHeight, facts.dpi);
    report_.Step("resize", facts.window_width == width && facts.window_height == height,
                 "asked " + Size(width, height) + " px, got " +
                     Size(facts.window_width, facts.window_height) + " px at " +
                     std::to_string(facts.dpi) + " DPI");
  }

  void HoldMinimumSize() {
    const WindowFacts facts = ResizeTo(kTooSmallLogicalWidth, kTooSmallLogicalHeight);
    const int32_t width = ToPhysical(kMinLogicalWidth, facts.dpi);
    const int32_t height = ToPhysical(kMinLogicalHeight, facts.dpi);
    report_.Step("size limit", facts.window_width == width && facts.window_height == height,
                 "asked " +
                     Size(ToPhysical(kTooSmallLogicalWidth, facts.dpi),
                          ToPhysical(kTooSmallLogicalHeight, facts.dpi)) +
                     " px, kept at " + Size(facts.window_width, facts.window_height) +
                     " px, the minimum " + Size(width, height) + " px");
    ResizeTo(kTourLogicalWidth, kTourLogicalHeight);
  }

  void Listen() {
    const CallReply reply = page_.Listen();
    report_.Step("listen", reply == CallReply::kSuccess,
                 std::string("reply ") + DescribeCallReply(reply));
  }

  // Whoever runs the tour makes the later start once this line is out; if
  // nobody does, the wait ends at its deadline and the step fails.
  bool AwaitLaterStart() {
    report_.Note("awaiting a later start for " + std::to_string(options_.await_later_start_ms) +
                 " ms");
    bool shutdown = false;
    const bool shown = page_.AwaitLaterStart(options_.await_later_start_ms, &shutdown);
    if (shutdown) return false;
    // The page it was given, painted, so that a look at the window sees it.
    const bool painted =
        shown && page_.WaitForEvent(ORVAT_EVENT_FRAME, kLaterStartPaintTimeoutMs, &shutdown);
    if (shutdown) return false;
    const DemoContent& content = page_.content();
    std::string details = "none arrived";
    if (shown) {
      details = std::to_string(content.arguments.size()) + " arguments, share " +
                (content.share_payload ? DescribeShare(*content.share_payload) : "none") +
                (painted ? ", painted" : ", not painted");
    }
    report_.Step("later start", shown && painted, details);
    if (shown && options_.hold_ms > 0) {
      report_.Note("holding the later start for " + std::to_string(options_.hold_ms) + " ms");
      if (!page_.PassTime(options_.hold_ms)) return false;
    }
    return true;
  }

  bool Drag() {
    page_.SetStatus("Scripted tour: dragging.");
    const HWND main = window_.main_window();
    RECT before{};
    GetWindowRect(main, &before);
    DragOutcome outcome;
    bool saw_move_loop = false;
    POINT carried{};
    {
      PointerHand hand(main);
      outcome = window_.Drag();
      saw_move_loop = hand.saw_move_loop();
      carried = hand.carried();
    }
    if (!outcome.replied) return false;
    RECT after{};
    GetWindowRect(main, &after);
    const POINT moved = {after.left - before.left, after.top - before.top};
    std::string details = std::string("reply ") + DescribeCallReply(outcome.reply);
    bool ok = outcome.reply == CallReply::kSuccess;
    if (saw_move_loop) {
      // The window follows the pointer from wherever the loop took it.
      const bool followed =
          std::abs(moved.x - carried.x) <= 1 && std::abs(moved.y - carried.y) <= 1;
      ok = ok && followed;
      details += ", move loop ran, window moved by " + std::to_string(moved.x) + "," +
                 std::to_string(moved.y);
    } else {
      details += ", the window manager ran the move";
    }
    report_.Step("drag", ok, details);
    page_.SetStatus("Scripted tour: drag ended.");
    return true;
  }

  const OrvatAppHost& app_;
  const HostWindow& window_;
  DemoPage& page_;
  const DemoOptions& options_;
  Report report_;
};

}  // namespace

void RunScripted(const OrvatAppHost& app, const HostWindow& window, DemoPage& page,
                 const DemoOptions& options) {
  Tour tour(app, window, page, options);
  if (tour.Run()) tour.Close();
}

}  // namespace orvat::standin::demo
