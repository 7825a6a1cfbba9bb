// Message-sequence checking for the frame controller's procedures: one
// recorder that the test windows' own procedures (and a hook on sent messages)
// log into, expected sequences written as tables, and a compare that prints
// both sequences side by side when they differ.
#ifndef ORVAT_TESTS_SUPPORT_MESSAGE_RECORDER_H_
#define ORVAT_TESTS_SUPPORT_MESSAGE_RECORDER_H_

#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <mutex>
#include <vector>

namespace orvat {

// Who saw a message.
enum class Seen {
  kMainProc,  // the main window's own procedure, behind the controller's
  kViewProc,  // the view's own procedure, behind the controller's
  kSentMain,  // sent to the main window (WH_CALLWNDPROC), before any procedure
  kMarker,    // a point in the test itself, logged with Mark()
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

}  // namespace orvat

#endif  // ORVAT_TESTS_SUPPORT_MESSAGE_RECORDER_H_
