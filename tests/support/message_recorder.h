// Message-sequence checking: one recorder that window procedures, hooks and
// patched calls log into, expected sequences written as tables, and a compare
// that prints both sequences side by side when they differ. Each row says
// where a message was seen and how it travelled: sent (before any procedure),
// posted (as the thread took it from its queue), passed to the default
// window procedure, or seen by a procedure on the way.
#ifndef ORVAT_TESTS_SUPPORT_MESSAGE_RECORDER_H_
#define ORVAT_TESTS_SUPPORT_MESSAGE_RECORDER_H_

#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <mutex>
#include <vector>

#include "base/owned_handles.h"
#include "import_patch.h"

namespace orvat::test {

// Who saw a message, and how it came or went: each value names one window
// (or none) and one way.
enum class Seen {
  // Seen by a procedure on the way.
  kMainProc,    // the main window's own procedure, behind the controller's
  kViewProc,    // the view's own procedure, behind the controller's
  kEngineHook,  // offered to the engine's top-level hook by the host
  kDelegate,    // offered by the engine's top-level hook to a plugin's delegate
  // Sent: a WH_CALLWNDPROC hook saw it before any procedure did.
  kSentMain,  // to the main window
  kSentView,  // to the view
  // Posted: a WH_GETMESSAGE hook saw the thread take it from its queue.
  kPostedMain,    // to the main window
  kPostedThread,  // to no window: a thread message, or the quit message
  // Passed to the default window procedure: DefWindowProcW called with it.
  kDefaultMain,  // for the main window
  // Not a message.
  kMarker,  // a point in the test itself, logged with Mark()
};

struct RecordedMessage {
  Seen seen;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

enum MatchFlags : unsigned {
  kAnyParams = 0,
  kWParam = 1,  // wParam must be equal
  kLParam = 2,  // lParam must be equal
  kParams = kWParam | kLParam,
  kOptional = 4,  // may be missing (a row where Wine and Windows may differ)
};

struct ExpectedMessage {
  Seen seen;
  UINT message;
  unsigned flags = kAnyParams;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

using ExpectedSequence = std::vector<ExpectedMessage>;

// A message that a test watches for although the expected sequence does not
// list it: it must then not occur at all.
struct Watched {
  Seen seen;
  UINT message;
};

// Pseudo-messages for Mark(): values no window message uses here.
enum MarkerMessage : UINT {
  kMarkDragReturned = 0x10001,
  kMarkSyncReturned = 0x10002,
  kMarkEngineReleased = 0x10003,  // wParam: whether the quit message was queued by then
};

class MessageRecorder {
 public:
  void Record(Seen seen, UINT message, WPARAM wParam, LPARAM lParam);
  void Mark(MarkerMessage marker, WPARAM value = 0) { Record(Seen::kMarker, marker, value, 0); }
  void Flush();
  std::vector<RecordedMessage> Take();

 private:
  std::mutex mutex_;
  std::vector<RecordedMessage> messages_;
};

MessageRecorder& Recorder();

// Each spy logs into Recorder() while it lives, and sees only this thread's
// messages; a test flushes before it acts.

// What is sent to the main window (kSentMain) and the view (kSentView).
class SentMessageSpy {
 public:
  SentMessageSpy();

 private:
  UniqueHook hook_;
};

// What the thread takes from its queue: posted to the main window
// (kPostedMain) or to no window (kPostedThread), the quit message included.
// A peek that leaves the message queued takes nothing.
class PostedMessageSpy {
 public:
  PostedMessageSpy();

 private:
  UniqueHook hook_;
};

// The calls of DefWindowProcW for the main window (kDefaultMain) that
// `module` makes through its import table, the code linked into it
// included; each is logged, then carried out.
class DefaultProcedureSpy {
 public:
  explicit DefaultProcedureSpy(HMODULE module = GetModuleHandleW(nullptr));

  // False when the module does not import DefWindowProcW: nothing is seen.
  bool active() const { return patch_.active(); }

 private:
  ImportPatch patch_;
};

// Takes what was recorded, keeps the messages named in `expected` or in
// `also_watched` (by who saw them and their number), and compares in order.
// Any other message is dropped unseen: for checks about a few kinds only.
::testing::AssertionResult SequenceIs(const ExpectedSequence& expected,
                                      std::initializer_list<Watched> also_watched = {});

// Messages the system sends around the ones a sequence is about, and that a
// test may let pass. Each list is named for why they come; Windows sends some
// that Wine does not, so the lists hold both. None holds a kind that the
// frame controller acts on or sends itself (WM_SIZE, WM_GETMINMAXINFO,
// WM_SYSCOMMAND, the size-move pair, the window command).
struct MessageKinds {
  const char* why;
  std::vector<UINT> messages;
};
extern const MessageKinds kFrameUpkeep;       // the frame is measured, painted, asked its text
extern const MessageKinds kPlacementNotices;  // a position or visibility change, proposed and told
extern const MessageKinds kActivation;        // activation, focus, palette, input method
extern const MessageKinds kPointerUpkeep;     // the pointer is tracked
extern const MessageKinds kMoveLoopNotices;   // the system's move loop reports its progress

// For sequences whose order matters: takes what was recorded and compares,
// in order, everything that `sources` saw (markers always count). Only the
// kinds in `may_also_see` are let pass, and only where `expected` does not name
// them itself; any other message is a stray that fails the compare and shows
// in the side-by-side listing.
::testing::AssertionResult SequenceIsExactly(
    std::initializer_list<Seen> sources, const ExpectedSequence& expected,
    std::initializer_list<const MessageKinds*> may_also_see);

// WM_SIZE's lParam for a client size.
constexpr LPARAM SizeParam(int width, int height) {
  return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(width, height)));
}

// The view told of its new client size.
inline ExpectedMessage ViewSized(int width, int height) {
  return {Seen::kViewProc, WM_SIZE, kLParam, 0, SizeParam(width, height)};
}

// The sequences one after another, for an expectation made of named parts.
inline ExpectedSequence Joined(std::initializer_list<ExpectedSequence> parts) {
  ExpectedSequence joined;
  for (const ExpectedSequence& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_MESSAGE_RECORDER_H_
