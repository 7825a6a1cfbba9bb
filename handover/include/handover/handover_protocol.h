// How a later start of Orvat hands its entry arguments to a running window
// of the same install: what both ends agree on.
//
// The rules, kept by the two ends in this folder and nowhere else:
// - A later start looks only for main windows of this desktop marked as
//   listening (kListeningProperty), of another process that runs the same
//   executable path. It reads its share before it looks, so it holds
//   everything its own app would have had.
// - Nothing of a handover has a name. The later start leaves the message in
//   a section without one and sends the window a WM_COPYDATA that names its
//   own process id and the section's handle value in that process
//   (HandoverNotice). The window opens that process, goes on only when it is
//   not itself and runs the window's own executable, and duplicates the
//   value into itself: it never uses or closes a handle it did not make.
//   Another program can neither find a handover by name nor take its claim.
// - The window reads only what it checked: a section it can map, its whole
//   length in committed readable memory, at most kHandoverMessageLimit, the
//   bytes copied out before they are decoded, so the sender cannot change
//   them under the decoder.
// - Exactly once. The claim is a word at the start of the section, changed
//   only by interlocked compare-exchange (HandoverClaim). The window moves it
//   from open to passing just before it hands the list to its engine, and to
//   taken by the window once the engine took it, or back to open when the
//   engine refused it. The later start, once it stops waiting, moves it from
//   open to taken by itself and then opens its own window with the list; a
//   window that comes to the message later finds it taken and refuses it. A
//   later start that finds it passing waits until the window has decided.
// - The window answers kHandoverAccepted only when its engine took the
//   "started" call; any other answer, no answer or a window that is gone
//   leaves the list with the later start.
// - A later start that keeps the list keeps its section, the claim taken,
//   until its process ends: the handle value it named names nothing else
//   meanwhile.
#ifndef ORVAT_HANDOVER_HANDOVER_PROTOCOL_H_
#define ORVAT_HANDOVER_HANDOVER_PROTOCOL_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace orvat {

// On a main window whose app asked for later starts; present exactly while
// the window takes them.
inline constexpr wchar_t kListeningProperty[] = L"OrvatInstanceListening";

// WM_COPYDATA's dwData for a handover ("ORVATHND"); its bytes are one
// HandoverNotice. A window message could not carry the list itself: Wine's
// server drops a message of a few megabytes, and a share of 100,000 files is
// that large.
inline constexpr ULONG_PTR kHandoverCopyDataTag = 0x4F52564154484E44ull;

struct HandoverNotice {
  uint32_t sender_process_id;
  uint32_t reserved;  // 0
  // The section's handle value in the sender's process.
  uint64_t section;
};
static_assert(sizeof(HandoverNotice) == 16, "both ends read the same bytes");

// The section: the claim (a LONG, so that both ends can change it with
// InterlockedCompareExchange), four bytes of zero, the message's length as
// a 64-bit value, then the message (handover/handover_message.h).
inline constexpr size_t kHandoverClaimOffset = 0;
inline constexpr size_t kHandoverLengthOffset = 8;
inline constexpr size_t kHandoverMessageOffset = 16;

enum HandoverClaim : LONG {
  kClaimOpen = 0,
  kClaimPassing = 1,        // the window is handing the list to its engine
  kClaimTakenByWindow = 2,  // the window's engine took it
  kClaimTakenBySender = 3,  // the later start keeps it
};

// What the window answers once its engine took the list. Any other answer,
// the default procedure's FALSE included, means it was not taken.
inline constexpr LRESULT kHandoverAccepted = 0x4F4B4F56;  // "OKOV"

// How long a later start waits for the windows' answers, all of them
// together, before it starts on its own.
inline constexpr UINT kHandoverAnswerTimeoutMs = 3000;

}  // namespace orvat

#endif  // ORVAT_HANDOVER_HANDOVER_PROTOCOL_H_
