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
#include <string_view>
#include <vector>

namespace orvat {

// Large enough for a share of 100,000 long file paths (the payload then runs
// to about 30 MiB). The window holds at most about twice a message's size
// for it at any moment, from the copy out of the section to the engine's
// send, so a sender can make it hold no more than that.
inline constexpr size_t kHandoverMessageLimit = size_t{64} << 20;

// A command line holds at most 32,767 characters, and every argument but
// the last takes at least two of them with its separator: 16,384 arguments
// at most, and two more for a share.
inline constexpr size_t kHandoverArgumentLimit = 16386;

struct Handover {
  uint32_t sender_process_id = 0;
  // As the sender's process had it: a full path, so that the app can
  // resolve a relative path among the arguments as that start meant it.
  std::string working_directory;
  std::vector<std::string> arguments;
};

// Empty when the message does not fit the limits, or the working directory
// or an argument is not text an app could be given (invalid UTF-8, or a
// NUL, which an entry argument cannot hold). Never throws: without memory
// for the message, it is empty too.
std::optional<std::vector<uint8_t>> EncodeHandover(const Handover& handover) noexcept;

// A message that was checked whole, read where its bytes lie: valid while
// they are, and nothing copied.
class HandoverReading {
 public:
  uint32_t sender_process_id() const noexcept { return sender_process_id_; }
  std::string_view working_directory() const noexcept { return working_directory_; }
  size_t argument_count() const noexcept { return argument_count_; }

  // Calls `visit` with each argument, in order.
  template <typename Visit>
  void ForEachArgument(Visit&& visit) const {
    const uint8_t* at = arguments_;
    for (size_t i = 0; i < argument_count_; ++i) {
      const uint32_t length = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                              static_cast<uint32_t>(at[2]) << 16 |
                              static_cast<uint32_t>(at[3]) << 24;
      visit(std::string_view(reinterpret_cast<const char*>(at + 4), length));
      at += 4 + length;
    }
  }

 private:
  friend std::optional<HandoverReading> ReadHandover(const uint8_t* data, size_t size) noexcept;

  uint32_t sender_process_id_ = 0;
  std::string_view working_directory_;
  size_t argument_count_ = 0;
  const uint8_t* arguments_ = nullptr;
};

// Empty unless the bytes are exactly one message of this layout and version,
// within the limits, the working directory and each argument valid UTF-8
// without NUL.
std::optional<HandoverReading> ReadHandover(const uint8_t* data, size_t size) noexcept;

// The same, with the texts copied out.
std::optional<Handover> DecodeHandover(const uint8_t* data, size_t size);

}  // namespace orvat

#endif  // ORVAT_HANDOVER_HANDOVER_MESSAGE_H_
