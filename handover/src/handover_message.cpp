#include "handover/handover_message.h"

#include <cstring>
#include <iterator>
#include <utility>

namespace orvat {

namespace {

constexpr uint8_t kMagic[4] = {'O', 'R', 'V', 'H'};
constexpr uint32_t kVersion = 2;
constexpr size_t kWordSize = 4;
// The shortest message: no working directory, no arguments.
constexpr size_t kShortest = sizeof(kMagic) + 4 * kWordSize;

// Well-formed UTF-8 as the Unicode standard defines it (no overlong forms,
// no surrogates, nothing past U+10FFFF), and no NUL.
bool IsArgumentText(const uint8_t* text, size_t size) noexcept {
  size_t i = 0;
  while (i < size) {
    const uint8_t lead = text[i];
    if (lead == 0) return false;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t continuation;
    uint8_t low = 0x80, high = 0xBF;  // range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      continuation = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuation = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      continuation = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (size - i - 1 < continuation) return false;
    for (size_t k = 1; k <= continuation; ++k) {
      const uint8_t byte = text[i + k];
      const uint8_t min = k == 1 ? low : 0x80, max = k == 1 ? high : 0xBF;
      if (byte < min || byte > max) return false;
    }
    i += continuation + 1;
  }
  return true;
}

// Within reserved room only: never allocates.
void PutWord(std::vector<uint8_t>& out, uint32_t value) noexcept {
  for (size_t i = 0; i < kWordSize; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t WordAt(const uint8_t* data) noexcept {
  uint32_t value = 0;
  for (size_t i = 0; i < kWordSize; ++i) value |= static_cast<uint32_t>(data[i]) << (8 * i);
  return value;
}

// Adds one text's length word and bytes to `size`; false when it is no
// argument text or the message would then pass the limit.
bool AddText(const std::string& text, size_t& size) noexcept {
  if (!IsArgumentText(reinterpret_cast<const uint8_t*>(text.data()), text.size())) return false;
  if (text.size() > kHandoverMessageLimit - size ||
      kHandoverMessageLimit - size - text.size() < kWordSize) {
    return false;
  }
  size += kWordSize + text.size();
  return true;
}

void PutText(std::vector<uint8_t>& out, const std::string& text) noexcept {
  PutWord(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// Moves `offset` past the text there; false when it does not fit the bytes
// or is no argument text.
bool SkipText(const uint8_t* data, size_t size, size_t& offset) noexcept {
  if (size - offset < kWordSize) return false;
  const uint32_t length = WordAt(data + offset);
  offset += kWordSize;
  if (length > size - offset || !IsArgumentText(data + offset, length)) return false;
  offset += length;
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> EncodeHandover(const Handover& handover) noexcept {
  if (handover.arguments.size() > kHandoverArgumentLimit) return std::nullopt;
  // Without the working directory's length word, which AddText counts.
  size_t size = kShortest - kWordSize;
  if (!AddText(handover.working_directory, size)) return std::nullopt;
  for (const std::string& argument : handover.arguments) {
    if (!AddText(argument, size)) return std::nullopt;
  }
  std::vector<uint8_t> message;
  try {
    message.reserve(size);
  } catch (...) {
    return std::nullopt;
  }
  // Within the reserved size from here on: nothing allocates.
  message.insert(message.end(), std::begin(kMagic), std::end(kMagic));
  PutWord(message, kVersion);
  PutWord(message, handover.sender_process_id);
  PutText(message, handover.working_directory);
  PutWord(message, static_cast<uint32_t>(handover.arguments.size()));
  for (const std::string& argument : handover.arguments) PutText(message, argument);
  return message;
}

std::optional<HandoverReading> ReadHandover(const uint8_t* data, size_t size) noexcept {
  if (data == nullptr || size < kShortest || size > kHandoverMessageLimit) return std::nullopt;
  if (std::memcmp(data, kMagic, sizeof(kMagic)) != 0) return std::nullopt;
  if (WordAt(data + sizeof(kMagic)) != kVersion) return std::nullopt;
  HandoverReading reading;
  reading.sender_process_id_ = WordAt(data + sizeof(kMagic) + kWordSize);
  size_t offset = sizeof(kMagic) + 2 * kWordSize;
  if (!SkipText(data, size, offset) || size - offset < kWordSize) return std::nullopt;
  reading.working_directory_ =
      std::string_view(reinterpret_cast<const char*>(data) + sizeof(kMagic) + 3 * kWordSize,
                       offset - (sizeof(kMagic) + 3 * kWordSize));
  const uint32_t count = WordAt(data + offset);
  offset += kWordSize;
  if (count > kHandoverArgumentLimit) return std::nullopt;
  reading.argument_count_ = count;
  reading.arguments_ = data + offset;
  for (uint32_t i = 0; i < count; ++i) {
    if (!SkipText(data, size, offset)) return std::nullopt;
  }
  if (offset != size) return std::nullopt;
  return reading;
}

std::optional<Handover> DecodeHandover(const uint8_t* data, size_t size) {
  const std::optional<HandoverReading> reading = ReadHandover(data, size);
  if (!reading) return std::nullopt;
  Handover handover;
  handover.sender_process_id = reading->sender_process_id();
  handover.working_directory = std::string(reading->working_directory());
  handover.arguments.reserve(reading->argument_count());
  reading->ForEachArgument(
      [&handover](std::string_view argument) { handover.arguments.emplace_back(argument); });
  return handover;
}

}  // namespace orvat
