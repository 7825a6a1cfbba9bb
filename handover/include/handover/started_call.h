// The "started" call that the window makes on its app for a handover, in
// the standard method encoding: the method name, then a map of
// "arguments", the list of strings, and "workingDirectory", a string. It is
// written straight from the checked message's bytes into one block of its
// exact size, so that the window holds the message and the call, nothing
// more, while it makes it.
#ifndef ORVAT_HANDOVER_STARTED_CALL_H_
#define ORVAT_HANDOVER_STARTED_CALL_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "handover/handover_message.h"

namespace orvat {

inline constexpr char kInstanceChannelName[] = "orvat/instance";
inline constexpr char kListenMethod[] = "listen";
inline constexpr char kStartedMethod[] = "started";
inline constexpr char kStartedArgumentsKey[] = "arguments";
inline constexpr char kStartedWorkingDirectoryKey[] = "workingDirectory";

struct EncodedCall {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
};

// Empty only without memory for it.
std::optional<EncodedCall> EncodeStartedCall(const HandoverReading& handover) noexcept;

}  // namespace orvat

#endif  // ORVAT_HANDOVER_STARTED_CALL_H_
