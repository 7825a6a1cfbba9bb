// The section a handover's message waits in, at both ends
// (handover/handover_protocol.h has its layout and the claim's rules).
#ifndef ORVAT_HANDOVER_HANDOVER_SECTION_H_
#define ORVAT_HANDOVER_HANDOVER_SECTION_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/owned_handles.h"
#include "handover/handover_protocol.h"

namespace orvat {

// A section without a name and this process's view of it.
struct MappedSection {
  UniqueHandle section;
  UniqueMappedView view;

  // Moves the claim from `from` to `to` if it is `from`; gives what it was.
  LONG SwapClaim(HandoverClaim from, HandoverClaim to) const noexcept;
  LONG Claim() const noexcept;
};

// --- the later start ---

// A section holding `message` behind the claim, open; empty when it cannot
// be made (each failed call writes its line).
std::optional<MappedSection> LeaveHandoverMessage(const uint8_t* message, size_t size) noexcept;

// --- the window ---

// The handover a notice names, taken from its sender: its section, mapped
// no further than the claim, and the message copied out of it.
struct ReceivedHandover {
  MappedSection section;
  std::unique_ptr<uint8_t[]> message;
  size_t size = 0;
};

// Empty unless the notice names another process that runs this install, a
// handle value there that duplicates into a section this process can map,
// its claim open, and a length at most `limit` whose bytes all lie in
// committed readable memory of the view. Nothing of the sender's is used or
// closed: only what was duplicated into this process.
std::optional<ReceivedHandover> ReceiveHandover(const HandoverNotice& notice,
                                                size_t limit) noexcept;

}  // namespace orvat

#endif  // ORVAT_HANDOVER_HANDOVER_SECTION_H_
