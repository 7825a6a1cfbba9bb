// How a later start of Orvat finds the running one and hands it its entry
// arguments: what both ends of the window message must agree on.
#ifndef ORVAT_HANDOVER_HANDOVER_PROTOCOL_H_
#define ORVAT_HANDOVER_HANDOVER_PROTOCOL_H_

#include <windows.h>

#include <cstdint>
#include <string>

namespace orvat {

// On a main window whose app asked for later starts; present exactly while
// the window takes them.
inline constexpr wchar_t kListeningProperty[] = L"OrvatInstanceListening";

// WM_COPYDATA's dwData for a handover ("ORVATHND"). Its bytes are the
// sender's process id (a DWORD) and nothing else: the handover message
// (handover/handover_message.h) waits in a section of the sender's, named by
// HandoverMessageName, as a 64-bit length and then the message. A window
// message could not carry a share of 100,000 files under Wine, whose server
// drops a message that large; a section carries any size.
inline constexpr ULONG_PTR kHandoverCopyDataTag = 0x4F52564154484E44ull;
inline constexpr wchar_t kHandoverMessagePrefix[] = L"Local\\OrvatHandoverMessage-";
using HandoverLength = uint64_t;

inline std::wstring HandoverMessageName(DWORD sender_process_id) {
  return kHandoverMessagePrefix + std::to_wstring(sender_process_id);
}

// What the window answers once the app has the list. Any other answer,
// including the default procedure's FALSE, means it was not taken.
inline constexpr LRESULT kHandoverAccepted = 0x4F4B4F56;  // "OKOV"

// Who passes the list to an app, the window or the later start that stopped
// waiting for it, is settled by one semaphore of count 1 that the later
// start makes under this name and its process id: the window takes it just
// before it passes the list on, the later start when it gives up. Whoever
// takes it first has the list; the other leaves it. So a window that takes
// a handover after its sender timed out refuses it, and nothing is shown in
// two windows or in none.
inline constexpr wchar_t kHandoverClaimPrefix[] = L"Local\\OrvatHandoverClaim-";

inline std::wstring HandoverClaimName(DWORD sender_process_id) {
  return kHandoverClaimPrefix + std::to_wstring(sender_process_id);
}

// How long a later start waits for the running window's answer before it
// starts on its own.
inline constexpr UINT kHandoverAnswerTimeoutMs = 3000;

}  // namespace orvat

#endif  // ORVAT_HANDOVER_HANDOVER_PROTOCOL_H_
