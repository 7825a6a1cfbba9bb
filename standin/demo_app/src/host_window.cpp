/*
 * Reaches the host's window by three routes: direct calls through the exported table,
 * WM_FRAME_COMMAND messages carrying heap blocks, and method calls on the engine's channels. The
 * window handle is asked for again at each use and may be null before the window exists or after
 * it is gone. The commands pass ownership of their blocks along, so each failure path has to free
 * exactly what was not handed over.
 */
#include "host_window.h"

#include <cwchar>
#include <new>

#include "orvat_app_kit.h"

namespace orvat::standin::demo {
namespace {

// A channel nobody handles: its empty answer is only a round trip through
// the host's message loop.
constexpr char kRoundTripChannel[] = "orvat/demo/round-trip";

// Window commands hand their blocks to the window, which frees them with
// HeapFree on the process heap once it has carried the command out.
template <typename Block>
Block* NewHeapBlock(size_t bytes = sizeof(Block)) {
  // Zeroed memory, or null when the allocation fails. `bytes` is given only where the block is an
  // array, as for the title's text.
  return static_cast<Block*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes));
}

// Takes over `block` in either case: freed here on false, left to the window on true, so the
// caller must not touch it afterwards. Memory that the block points to is not freed here. True
// means the message was sent; the window's own result is not read.
bool SendFrameCommand(HWND window, FrameCommandCode code, void* block) {
  // A window that is gone never receives the message, so the blocks would
  // have no one to free them.
  if (window == nullptr || !IsWindow(window)) {
    HeapFree(GetProcessHeap(), 0, block);
    return false;
  }
  // SendMessageW returns only after the window procedure has handled the message, so a caller can
  // measure the window right away.
  SendMessageW(window, WM_FRAME_COMMAND, static_cast<WPARAM>(code),
               reinterpret_cast<LPARAM>(block));
  return true;
}

}  // namespace

const FrameApiTable* HostWindow::FindFrameApi() {
  // Found by name in the executable, as a foreign-function interface would.
  const auto entry = reinterpret_cast<FrameApiEntryFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), FRAME_API_EXPORT_NAME)));
  return entry != nullptr ? entry() : nullptr;
}

HWND HostWindow::main_window() const {
  return reinterpret_cast<HWND>(api_.control->frame_get_main_window());
}

HWND HostWindow::view_window() const { return app_.view_window(app_.context); }

void HostWindow::SetMinimumSize(int32_t logical_width, int32_t logical_height) const {
  api_.control->frame_set_min_size(logical_width, logical_height);
}

void HostWindow::PermitShow() const { api_.control->frame_set_show_permitted(1); }

bool HostWindow::AwaitHostRunning() const {
  // Only the status counts: an empty answer is still an answer.
  return app::Send(app_, kRoundTripChannel, std::string_view()).status == ORVAT_SEND_REPLIED;
}

bool HostWindow::SendPosition(const FramePositionRequest& request) const {
  auto* block = NewHeapBlock<FramePositionRequest>();
  if (block == nullptr) return false;
  *block = request;
  return SendFrameCommand(main_window(), FRAME_CMD_SET_POSITION, block);
}

bool HostWindow::Show() const {
  // The zeros are placeholders: SWP_NOMOVE and SWP_NOSIZE make position and size ignored.
  // SWP_NOACTIVATE is left out, so showing may also activate the window.
  return SendPosition({0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW});
}

bool HostWindow::Resize(int32_t width, int32_t height) const {
  // The top left corner stays where it is, and the window is not activated.
  return SendPosition({0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE});
}

bool HostWindow::SetTitle(const std::wstring& title) const {
  // Two blocks are needed, as the request only points to the text. The size is in bytes and
  // includes the terminator: a title of 5 characters takes 6 * sizeof(wchar_t), which is 12 bytes.
  auto* text = NewHeapBlock<wchar_t>((title.size() + 1) * sizeof(wchar_t));
  auto* request = NewHeapBlock<FrameTitleRequest>();
  if (text == nullptr || request == nullptr) {
    HeapFree(GetProcessHeap(), 0, text);
    HeapFree(GetProcessHeap(), 0, request);
    return false;
  }
  wmemcpy(text, title.c_str(), title.size() + 1);
  request->title = text;
  // On failure the request is already freed, and only the text remains to be freed here. On
  // success both belong to the window.
  if (!SendFrameCommand(main_window(), FRAME_CMD_SET_TITLE, request)) {
    HeapFree(GetProcessHeap(), 0, text);
    return false;
  }
  return true;
}

DragOutcome HostWindow::Drag() const {
  const app::SendResult result = app::Send(app_, ORVAT_WINDOW_CHANNEL, EncodeCallWithoutArguments(ORVAT_WINDOW_DRAG));
  DragOutcome outcome;
  outcome.replied = result.status == ORVAT_SEND_REPLIED;
  // Without a reply the outcome keeps its default, kUnreadable, so `replied` has to be looked at
  // first.
  if (outcome.replied) outcome.reply = ReadCallReply(result.reply);
  return outcome;
}

// A query that fails leaves its fields at their defaults, so with no window the sizes are 0 and
// the DPI is 96.
WindowFacts HostWindow::Facts() const {
  WindowFacts facts;
  RECT frame{};
  if (GetWindowRect(main_window(), &frame)) {
    facts.window_width = frame.right - frame.left;
    facts.window_height = frame.bottom - frame.top;
  }
  RECT view{};
  if (GetClientRect(view_window(), &view)) {
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    facts.view_width = view.right;
    facts.view_height = view.bottom;
  }
  // GetDpiForWindow returns 0 for an invalid window; keeping 96 then avoids scaling by zero.
  if (const UINT dpi = GetDpiForWindow(main_window())) facts.dpi = dpi;
  return facts;
}

std::wstring WindowTitle(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // One more than the length, since GetWindowTextW also writes a terminator and counts it in the
  // size it is given.
  std::wstring title(static_cast<size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, title.data(), length + 1);
  // Drops the terminator, and the surplus too, as the reported length can be larger than the text.
  title.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return title;
}

std::string Utf8FromWide(const std::wstring& text) {
  // WideCharToMultiByte treats a length of 0 as an error, so empty text never reaches it.
  if (text.empty()) return std::string();
  // The first call only measures and the second fills. Byte counts differ from character counts:
  // U+00B7 is one wide character and two bytes. With the length given explicitly, no terminator is
  // counted or written.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length,
                      nullptr, nullptr);
  return utf8;
}

}  // namespace orvat::standin::demo
