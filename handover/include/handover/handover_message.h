// The bytes a later start of Orvat sends the running one: its working
// directory and its whole entry argument list. Whatever arrives comes from
// another process, so decoding takes nothing on trust.
//
// Layout, little-endian, with no gaps and nothing after the last argument:
//   4 bytes  "ORVH"
//   u32      format version (2)
//   u32      the sender's process id (handover/handover_protocol.h)
//   u32      the working directory's byte length, then that many bytes of
//            UTF-8
//   u32      argument count
//   per argument: u32 byte length, then that many bytes of UTF-8
#ifndef ORVAT_HANDOVER_HANDOVER_MESSAGE_H_
#define ORVAT_HANDOVER_HANDOVER_MESSAGE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvat {

// Large enough for a share of 100,000 long file paths (the payload then runs
// to about 30 MiB), small enough that a sender cannot make the window hold
// an arbitrary amount of memory.
inline constexpr size_t kHandoverMessageLimit = size_t{64} << 20;

struct Handover {
  uint32_t sender_process_id = 0;
  // As the sender's process had it: a full path, so that the app can
  // resolve a relative path among the arguments as that start meant it.
  std::string working_directory;
  std::vector<std::string> arguments;
};

// Empty when the message does not fit the limit, or the working directory
// or an argument is not text an app could be given (invalid UTF-8, or a
// NUL, which an entry argument cannot hold).
std::optional<std::vector<uint8_t>> EncodeHandover(const Handover& handover);

// Empty unless the bytes are exactly one message of this layout and version,
// within the limit, the working directory and each argument valid UTF-8
// without NUL.
std::optional<Handover> DecodeHandover(const uint8_t* data, size_t size);

}  // namespace orvat

#endif  // ORVAT_HANDOVER_HANDOVER_MESSAGE_H_
