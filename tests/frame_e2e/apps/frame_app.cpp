// Test app: drives the host's window the ways the Flutter side does and
// reports what the window looks like after each step.
//
// First it reports the window's DPI ("DPI n"), whether the frame controller's
// main window is the window that holds the view ("MAIN_WINDOW_HOLDS_VIEW
// 0|1") and the window as it started ("STATE start ..."). Then it carries out
// the steps its entry arguments spell, in order:
//   min <width> <height>                 frame_set_min_size, logical pixels
//   max <width> <height>                 frame_set_max_size
//   pos <x> <y> <cx> <cy> <flags>        the position command, SWP_* flags
//   title <UTF-8 as hex>                 the title command
// and after each reports "STATE <step index> <x> <y> <width> <height>
// <visible 0|1> <title as UTF-8 hex>". Then it closes the host.
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e_app.h"

namespace orvat::test {

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

std::wstring Utf16(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring utf16(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf16.data(), size);
  return utf16;
}

void ReportState(HWND window, const std::string& label) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  std::wstring title(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  title.resize(
      static_cast<size_t>(GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
  e2e::Report("STATE %s %ld %ld %ld %ld %d %s", label.c_str(), rect.left, rect.top,
              rect.right - rect.left, rect.bottom - rect.top, IsWindowVisible(window) ? 1 : 0,
              HexOf(Utf8(title)).c_str());
}

// Reads the steps one word at a time.
class Steps {
 public:
  explicit Steps(const OrvatAppHost& host) : arguments_(orvat::standin::app::Arguments(host)) {}
  bool Done() const { return next_ >= arguments_.size(); }
  std::string Word() { return Done() ? std::string() : arguments_[next_++]; }
  long Number() { return std::strtol(Word().c_str(), nullptr, 0); }

 private:
  std::vector<std::string> arguments_;
  size_t next_ = 0;
};

}  // namespace

}  // namespace orvat::test

extern "C" __declspec(dllexport) int32_t OrvatAppMain(const OrvatAppHost* host) {
  using namespace orvat::test;
  const std::optional<e2e::OpenedWindow> opened = e2e::OpenMainWindow(*host);
  if (!opened) return e2e::CloseTheHost(*host);
  const FrameApiTable* api = opened->api;
  const HWND window = opened->main_window;
  e2e::Report("MAIN_WINDOW_HOLDS_VIEW %d", window == e2e::HostWindow(*host));
  e2e::Report("DPI %u", GetDpiForWindow(window));
  ReportState(window, "start");

  Steps steps(*host);
  for (int index = 0; !steps.Done(); ++index) {
    const std::string step = steps.Word();
    if (step == "min" || step == "max") {
      const long width = steps.Number();
      const long height = steps.Number();
      (step == "min" ? api->control->frame_set_min_size : api->control->frame_set_max_size)(width,
                                                                                            height);
    } else if (step == "pos") {
      const long x = steps.Number(), y = steps.Number(), cx = steps.Number(), cy = steps.Number();
      e2e::SendPositionCommand(window, x, y, cx, cy, static_cast<uint32_t>(steps.Number()));
    } else if (step == "title") {
      e2e::SendTitleCommand(window, Utf16(BytesOfHex(steps.Word())));
    } else {
      e2e::Report("UNKNOWN_STEP %s", step.c_str());
      break;
    }
    ReportState(window, std::to_string(index));
  }
  return e2e::CloseTheHost(*host);
}
