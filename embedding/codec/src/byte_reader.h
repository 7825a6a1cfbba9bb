#ifndef ORVAT_EMBEDDING_CODEC_BYTE_READER_H_
#define ORVAT_EMBEDDING_CODEC_BYTE_READER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace flutter::codec {

// Reads little-endian fields from a message that came from outside. Every read
// checks the bytes left first and fails without moving on a short message;
// alignment counts from the message's first byte.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t remaining() const { return size_ - position_; }
  bool AtEnd() const { return position_ == size_; }

  bool ReadByte(uint8_t& byte) {
    if (remaining() < 1) {
      return false;
    }
    byte = data_[position_++];
    return true;
  }

  bool ReadBytes(void* out, size_t count) {
    if (remaining() < count) {
      return false;
    }
    if (count != 0) {
      std::memcpy(out, data_ + position_, count);
    }
    position_ += count;
    return true;
  }

  bool ReadUint16(uint16_t& value) { return ReadLittleEndian(value, 2); }
  bool ReadUint32(uint32_t& value) { return ReadLittleEndian(value, 4); }
  bool ReadInt32(int32_t& value) {
    uint32_t bits;
    if (!ReadLittleEndian(bits, 4)) {
      return false;
    }
    value = static_cast<int32_t>(bits);
    return true;
  }
  bool ReadInt64(int64_t& value) {
    uint64_t bits;
    if (!ReadLittleEndian(bits, 8)) {
      return false;
    }
    value = static_cast<int64_t>(bits);
    return true;
  }
  bool ReadFloat32(float& value) {
    uint32_t bits;
    if (!ReadLittleEndian(bits, 4)) {
      return false;
    }
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }
  bool ReadFloat64(double& value) {
    uint64_t bits;
    if (!ReadLittleEndian(bits, 8)) {
      return false;
    }
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }

  // Skips the padding up to the next multiple of alignment. The padding's
  // content is not checked: writers put zeros there, and nothing depends on it.
  bool SkipAlignment(size_t alignment) {
    const size_t padding = (alignment - position_ % alignment) % alignment;
    if (remaining() < padding) {
      return false;
    }
    position_ += padding;
    return true;
  }

 private:
  template <typename Unsigned>
  bool ReadLittleEndian(Unsigned& value, int byte_count) {
    if (remaining() < static_cast<size_t>(byte_count)) {
      return false;
    }
    Unsigned result = 0;
    for (int i = 0; i < byte_count; ++i) {
      result |= static_cast<Unsigned>(data_[position_ + i]) << (8 * i);
    }
    position_ += byte_count;
    value = result;
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

}  // namespace flutter::codec

#endif  // ORVAT_EMBEDDING_CODEC_BYTE_READER_H_
