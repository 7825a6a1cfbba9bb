#include "handover/started_call.h"

#include <cstring>
#include <new>
#include <string_view>

namespace orvat {

namespace {

// The standard encoding's type tags for what the call holds.
constexpr uint8_t kStringTag = 7;
constexpr uint8_t kListTag = 12;
constexpr uint8_t kMapTag = 13;

// Sizes below 254 take one byte; up to 0xFFFF, 254 and two bytes; beyond,
// 255 and four bytes, little-endian.
constexpr size_t SizeFieldBytes(size_t size) { return size < 254 ? 1 : size <= 0xFFFF ? 3 : 5; }

constexpr size_t StringBytes(size_t length) { return 1 + SizeFieldBytes(length) + length; }

class Writer {
 public:
  explicit Writer(uint8_t* out) : out_(out) {}

  void Size(size_t size) {
    if (size < 254) {
      *out_++ = static_cast<uint8_t>(size);
    } else if (size <= 0xFFFF) {
      *out_++ = 254;
      Bytes(static_cast<uint32_t>(size), 2);
    } else {
      *out_++ = 255;
      Bytes(static_cast<uint32_t>(size), 4);
    }
  }
  void Tagged(uint8_t tag, size_t size) {
    *out_++ = tag;
    Size(size);
  }
  void String(std::string_view text) {
    Tagged(kStringTag, text.size());
    if (!text.empty()) std::memcpy(out_, text.data(), text.size());
    out_ += text.size();
  }

 private:
  void Bytes(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) *out_++ = static_cast<uint8_t>(value >> (8 * i));
  }

  uint8_t* out_;
};

}  // namespace

std::optional<EncodedCall> EncodeStartedCall(const HandoverReading& handover) noexcept {
  const std::string_view method = kStartedMethod;
  const std::string_view arguments_key = kStartedArgumentsKey;
  const std::string_view directory_key = kStartedWorkingDirectoryKey;
  // Nothing here overflows: the message holds at most kHandoverMessageLimit
  // bytes, and each of its texts costs at most two bytes more in the call
  // than its length word did there.
  size_t size = StringBytes(method.size()) + 1 + SizeFieldBytes(2) +
                StringBytes(arguments_key.size()) + 1 + SizeFieldBytes(handover.argument_count()) +
                StringBytes(directory_key.size()) +
                StringBytes(handover.working_directory().size());
  handover.ForEachArgument(
      [&size](std::string_view argument) { size += StringBytes(argument.size()); });
  EncodedCall call;
  call.bytes.reset(new (std::nothrow) uint8_t[size]);
  if (call.bytes == nullptr) return std::nullopt;
  call.size = size;
  Writer writer(call.bytes.get());
  writer.String(method);
  // The map's keys in the order the standard codec's sorted map writes
  // them.
  writer.Tagged(kMapTag, 2);
  writer.String(arguments_key);
  writer.Tagged(kListTag, handover.argument_count());
  handover.ForEachArgument([&writer](std::string_view argument) { writer.String(argument); });
  writer.String(directory_key);
  writer.String(handover.working_directory());
  return call;
}

}  // namespace orvat
