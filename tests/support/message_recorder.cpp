/*
 * Logs window messages from several sources into one shared list and checks that list against
 * expected tables. Two thread hooks and a replacement for DefWindowProcW look up a window's kind
 * by its class name and append to the recorder under its lock. A check empties the recorder,
 * filters what it took, walks the rest against the table and, on a mismatch, prints both sides as
 * text. Because a check consumes the record, a test flushes, acts and then checks once; a second
 * check sees just what arrived after the first.
 */
#include "message_recorder.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>

#include "base/window_names.h"
#include "frame/frame_command.h"

namespace orvat::test {

namespace {

constexpr UINT kObsoleteSetVisible = 0x0009;  // WM_SETVISIBLE, gone from the headers

struct MessageName {
  UINT message;
  const char* name;
};

// Searched from the top, so the first entry with a given number supplies the name. A message
// without an entry is still recorded and compared; it is merely printed by number.
constexpr MessageName kMessageNames[] = {
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_MOVE, "WM_MOVE"},
    {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"},
    {WM_CLOSE, "WM_CLOSE"},
    {WM_QUIT, "WM_QUIT"},
    {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},
    {WM_SETTEXT, "WM_SETTEXT"},
    {WM_GETTEXT, "WM_GETTEXT"},
    {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
    {WM_PAINT, "WM_PAINT"},
    {WM_ERASEBKGND, "WM_ERASEBKGND"},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
    {WM_SETCURSOR, "WM_SETCURSOR"},
    {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
    {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"},
    {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
    {WM_GETICON, "WM_GETICON"},
    {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
    {WM_GETOBJECT, "WM_GETOBJECT"},
    {WM_NCCREATE, "WM_NCCREATE"},
    {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
    {WM_NCHITTEST, "WM_NCHITTEST"},
    {WM_NCPAINT, "WM_NCPAINT"},
    {WM_NCACTIVATE, "WM_NCACTIVATE"},
    {WM_SYNCPAINT, "WM_SYNCPAINT"},
    {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
    {WM_NCMOUSELEAVE, "WM_NCMOUSELEAVE"},
    {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
    {WM_COPYDATA, "WM_COPYDATA"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},
    {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
    {WM_STYLECHANGING, "WM_STYLECHANGING"},
    {WM_STYLECHANGED, "WM_STYLECHANGED"},
    {WM_QUERYNEWPALETTE, "WM_QUERYNEWPALETTE"},
    {kObsoleteSetVisible, "WM_SETVISIBLE"},
    {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
    {WM_MOVING, "WM_MOVING"},
    {WM_IME_SETCONTEXT, "WM_IME_SETCONTEXT"},
    {WM_IME_NOTIFY, "WM_IME_NOTIFY"},
    {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
    {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
    {WM_DPICHANGED, "WM_DPICHANGED"},
    {0x02E2, "WM_DPICHANGED_BEFOREPARENT"},
    {WM_FRAME_COMMAND, "WM_FRAME_COMMAND"},
    {kMarkDragReturned, "<drag returned>"},
    {kMarkSyncReturned, "<sync returned>"},
    {kMarkEngineReleased, "<engine released>"},
};

// There is no default case, so a compiler can warn when a new enumerator lacks a name. The longest
// name, "posted>thread", has 13 characters, the column width used in Describe; a longer one would
// push the later columns out of line.
const char* SeenName(Seen seen) {
  switch (seen) {
    case Seen::kMainProc:
      return "main";
    case Seen::kViewProc:
      return "view";
    case Seen::kEngineHook:
      return "engine";
    case Seen::kDelegate:
      return "delegate";
    case Seen::kSentMain:
      return "sent>main";
    case Seen::kSentView:
      return "sent>view";
    case Seen::kPostedMain:
      return "posted>main";
    case Seen::kPostedThread:
      return "posted>thread";
    case Seen::kDefaultMain:
      return "default<main";
    case Seen::kMarker:
      return "test";
  }
  return "?";
}

std::string Describe(Seen seen, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* known =
      std::find_if(std::begin(kMessageNames), std::end(kMessageNames),
                   [&](const MessageName& entry) { return entry.message == message; });
  // The longest line for a known message is 13 + 1 + 26 + 1 + 18 + 1 + 18 = 78 characters, with
  // both parameters at 64 bits. Longer names would be cut off by snprintf, not overrun the buffer.
  char text[160];
  if (known != std::end(kMessageNames)) {
    std::snprintf(text, sizeof(text), "%-13s %-26s %#llx %#llx", SeenName(seen), known->name,
                  static_cast<unsigned long long>(wParam), static_cast<unsigned long long>(lParam));
  } else {
    // The width of 6 counts the 0x prefix, so message 0x400 prints as 0x0400.
    std::snprintf(text, sizeof(text), "%-13s msg %#06x %#llx %#llx", SeenName(seen), message,
                  static_cast<unsigned long long>(wParam), static_cast<unsigned long long>(lParam));
  }
  return text;
}

std::string DescribeExpected(const ExpectedMessage& row) {
  std::string text = Describe(row.seen, row.message, row.wParam, row.lParam);
  // The parameter values are printed even where the row does not compare them, so the note says
  // which ones count. A row with kWParam alone gets "(wParam only)", and one with kParams gets no
  // note.
  if (!(row.flags & kWParam) || !(row.flags & kLParam)) {
    text += (row.flags & kWParam)   ? " (wParam only)"
            : (row.flags & kLParam) ? " (lParam only)"
                                    : " (any params)";
  }
  if (row.flags & kOptional) {
    text += " [optional]";
  }
  return text;
}

// Source and number must agree; a parameter is compared only if its flag is set. A row left at
// kAnyParams therefore accepts any values, and its own zeros mean nothing.
bool Matches(const ExpectedMessage& row, const RecordedMessage& seen) {
  return row.seen == seen.seen && row.message == seen.message &&
         (!(row.flags & kWParam) || row.wParam == seen.wParam) &&
         (!(row.flags & kLParam) || row.lParam == seen.lParam);
}

std::string SideBySide(const ExpectedSequence& expected,
                       const std::vector<RecordedMessage>& actual) {
  std::string text =
      "\n  expected                                                          | recorded\n";
  // The listing runs to the longer side: 3 expected rows and 5 recorded ones give 5 lines, the
  // last two blank on the left. Lines pair up by index, not by match, so after a skipped optional
  // row the matching messages sit one line apart.
  const std::size_t rows = std::max(expected.size(), actual.size());
  for (std::size_t i = 0; i < rows; ++i) {
    std::string left = i < expected.size() ? DescribeExpected(expected[i]) : "";
    std::string right = i < actual.size() ? Describe(actual[i].seen, actual[i].message,
                                                     actual[i].wParam, actual[i].lParam)
                                          : "";
    // Pads short rows up to the bar; taking the maximum keeps a longer row from being cut.
    left.resize(std::max<std::size_t>(left.size(), 66), ' ');
    text += "  " + left + "| " + right + "\n";
  }
  return text;
}

}  // namespace

void MessageRecorder::Record(Seen seen, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(mutex_);
  messages_.push_back({seen, message, wParam, lParam});
}

void MessageRecorder::Flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  messages_.clear();
}

// Swapping under the lock hands over the list and empties the recorder in one step, so a message
// logged meanwhile lands in either this batch or the next.
std::vector<RecordedMessage> MessageRecorder::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<RecordedMessage> taken;
  taken.swap(messages_);
  return taken;
}

// Hook procedures get no context pointer from the system, so they reach the recorder through this
// function. It is constructed on the first call.
MessageRecorder& Recorder() {
  static MessageRecorder recorder;
  return recorder;
}

namespace {

enum class WatchedWindow { kNone, kMain, kView };

// A null handle, or one whose class name cannot be read, such as that of a window already
// destroyed, counts as kNone and is not logged.
WatchedWindow WindowKind(HWND window) {
  wchar_t class_name[64] = {};
  if (window == nullptr || GetClassNameW(window, class_name, 64) == 0) return WatchedWindow::kNone;
  if (std::wcscmp(class_name, kMainWindowClassName) == 0) return WatchedWindow::kMain;
  if (std::wcscmp(class_name, kContentViewClassName) == 0) return WatchedWindow::kView;
  return WatchedWindow::kNone;
}

// For this hook lParam points to a CWPSTRUCT, valid during the call, so its fields are copied into
// the record. Being noexcept, it ends the process if recording throws, instead of unwinding
// through system code.
LRESULT CALLBACK LogSent(int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (code == HC_ACTION) {
    const CWPSTRUCT& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    switch (WindowKind(sent.hwnd)) {
      case WatchedWindow::kMain:
        Recorder().Record(Seen::kSentMain, sent.message, sent.wParam, sent.lParam);
        break;
      case WatchedWindow::kView:
        Recorder().Record(Seen::kSentView, sent.message, sent.wParam, sent.lParam);
        break;
      case WatchedWindow::kNone:
        break;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK LogTaken(int code, WPARAM wParam, LPARAM lParam) noexcept {
  // A peek with PM_NOREMOVE also reaches this hook. Logging it would list the same message twice,
  // once for the peek and again when it is removed.
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    const MSG& taken = *reinterpret_cast<const MSG*>(lParam);
    // Tested before the window kind, since WindowKind gives kNone for a null handle as well as for
    // unrelated windows. Messages posted to the view match neither branch and are dropped.
    if (taken.hwnd == nullptr) {
      Recorder().Record(Seen::kPostedThread, taken.message, taken.wParam, taken.lParam);
    } else if (WindowKind(taken.hwnd) == WatchedWindow::kMain) {
      Recorder().Record(Seen::kPostedMain, taken.message, taken.wParam, taken.lParam);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The real one, looked up apart from the patched import, so that a call
// made while the patch is being made or undone still reaches it.
const WNDPROC kSystemDefWindowProc = reinterpret_cast<WNDPROC>(reinterpret_cast<void (*)()>(
    GetProcAddress(GetModuleHandleW(L"user32.dll"), "DefWindowProcW")));

LRESULT WINAPI LoggedDefWindowProc(HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam) noexcept {
  if (WindowKind(window) == WatchedWindow::kMain) {
    // Logged before the real call, so messages that the default handling sends in turn come after
    // this entry in the record.
    Recorder().Record(Seen::kDefaultMain, message, wParam, lParam);
  }
  // Goes through the saved pointer: a call by name from a patched module would come straight back
  // here and recurse without end.
  return kSystemDefWindowProc(window, message, wParam, lParam);
}

}  // namespace

// The hook procedure lives in this process and the hook covers one of its own threads, so no
// module handle is needed. Construct the spy on the thread that owns the windows.
SentMessageSpy::SentMessageSpy()
    : hook_(SetWindowsHookExW(WH_CALLWNDPROC, LogSent, nullptr, GetCurrentThreadId())) {}

PostedMessageSpy::PostedMessageSpy()
    : hook_(SetWindowsHookExW(WH_GETMESSAGE, LogTaken, nullptr, GetCurrentThreadId())) {}

DefaultProcedureSpy::DefaultProcedureSpy(HMODULE module)
    : patch_(module, "user32.dll", "DefWindowProcW",
             reinterpret_cast<void*>(&LoggedDefWindowProc)) {}

namespace {

// Compares the kept messages with the table in order; rows marked optional
// may be missing.
::testing::AssertionResult CompareInOrder(const ExpectedSequence& expected,
                                          const std::vector<RecordedMessage>& actual) {
  // `next` is the first recorded message not yet matched; it moves on only when a row matches.
  // With rows A, B optional, C and a record of A, C, row B is skipped while `next` stays at 1, and
  // C then matches. There is no backtracking: an optional row placed before a required one that
  // fits the same message takes it.
  std::size_t next = 0;
  for (std::size_t row = 0; row < expected.size(); ++row) {
    if (next < actual.size() && Matches(expected[row], actual[next])) {
      ++next;
    } else if (!(expected[row].flags & kOptional)) {
      return ::testing::AssertionFailure()
             << "sequence differs at expected row " << row << SideBySide(expected, actual);
    }
  }
  // Every row is satisfied, but messages are left over. With an empty table, this makes any
  // recorded message a failure.
  if (next != actual.size()) {
    return ::testing::AssertionFailure()
           << "unexpected message at recorded row " << next << SideBySide(expected, actual);
  }
  return ::testing::AssertionSuccess();
}

// Ignores parameters and flags on purpose: a message with the right number but wrong parameters
// stays in the comparison and fails there, instead of being filtered out.
bool Names(const ExpectedSequence& expected, Seen seen, UINT message) {
  return std::any_of(expected.begin(), expected.end(), [&](const ExpectedMessage& row) {
    return row.seen == seen && row.message == message;
  });
}

}  // namespace

const MessageKinds kFrameUpkeep = {
    "the frame is measured, painted, asked its text",
    {WM_NCCALCSIZE, WM_NCPAINT, WM_ERASEBKGND, WM_PAINT, WM_SYNCPAINT, WM_GETICON, WM_GETTEXT,
     WM_GETTEXTLENGTH, WM_GETOBJECT},
};
const MessageKinds kPlacementNotices = {
    "a position or visibility change, proposed and told",
    {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SHOWWINDOW},
};
const MessageKinds kActivation = {
    "activation, focus, palette, input method",
    {WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_CHILDACTIVATE,
     WM_QUERYNEWPALETTE, WM_IME_SETCONTEXT, WM_IME_NOTIFY},
};
const MessageKinds kPointerUpkeep = {
    "the pointer is tracked",
    {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_NCMOUSEMOVE, WM_NCMOUSELEAVE},
};
const MessageKinds kMoveLoopNotices = {
    "the system's move loop reports its progress",
    // Wine's loop also ends with the obsolete WM_SETVISIBLE, which Windows no
    // longer sends.
    {WM_MOVING, WM_CAPTURECHANGED, kObsoleteSetVisible},
};

::testing::AssertionResult SequenceIs(const ExpectedSequence& expected,
                                      std::initializer_list<Watched> also_watched) {
  // A message kept only because of `also_watched` has no row to match, so its presence makes the
  // comparison fail.
  const auto watched = [&](const RecordedMessage& message) {
    return Names(expected, message.seen, message.message) ||
           std::any_of(also_watched.begin(), also_watched.end(), [&](const Watched& extra) {
             return extra.seen == message.seen && extra.message == message.message;
           });
  };
  std::vector<RecordedMessage> actual;
  for (const RecordedMessage& message : Recorder().Take()) {
    if (watched(message)) {
      actual.push_back(message);
    }
  }
  return CompareInOrder(expected, actual);
}

::testing::AssertionResult SequenceIsExactly(
    std::initializer_list<Seen> sources, const ExpectedSequence& expected,
    std::initializer_list<const MessageKinds*> may_also_see) {
  const auto compared = [&](const RecordedMessage& message) {
    // Comes before the source and kind tests, so a message named in the table is compared even if
    // its source is not in `sources` or its kind is in `may_also_see`. If the table names WM_PAINT
    // for the main window, kFrameUpkeep no longer hides it there, but still hides it for the view.
    if (message.seen == Seen::kMarker || Names(expected, message.seen, message.message)) {
      return true;
    }
    const bool from_source =
        std::find(sources.begin(), sources.end(), message.seen) != sources.end();
    // Kinds are matched by message number alone, whichever source saw the message.
    const bool let_pass =
        std::any_of(may_also_see.begin(), may_also_see.end(), [&](const MessageKinds* kinds) {
          return std::find(kinds->messages.begin(), kinds->messages.end(), message.message) !=
                 kinds->messages.end();
        });
    return from_source && !let_pass;
  };
  std::vector<RecordedMessage> actual;
  for (const RecordedMessage& message : Recorder().Take()) {
    if (compared(message)) {
      actual.push_back(message);
    }
  }
  return CompareInOrder(expected, actual);
}

}  // namespace orvat::test
