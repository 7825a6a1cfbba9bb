/*
 * Turns integers, floats and raw bytes into message bytes at the end of a vector the caller owns,
 * the integers and floats passing through one byte-by-byte loop.
 */
#ifndef ORVAT_EMBEDDING_CODEC_BYTE_WRITER_H_
#define ORVAT_EMBEDDING_CODEC_BYTE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace flutter::codec {

// Appends little-endian fields to a message; alignment counts from the
// message's first byte.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

  void WriteByte(uint8_t byte) { out_.push_back(byte); }

  void WriteBytes(const void* bytes, size_t count) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    // The source must not lie inside out_ itself, since insert may reallocate it.
    out_.insert(out_.end(), first, first + count);
  }

  void WriteUint16(uint16_t value) { WriteLittleEndian(value, 2); }
  void WriteUint32(uint32_t value) { WriteLittleEndian(value, 4); }
  void WriteInt32(int32_t value) { WriteLittleEndian(static_cast<uint32_t>(value), 4); }
  void WriteInt64(int64_t value) { WriteLittleEndian(static_cast<uint64_t>(value), 8); }
  void WriteFloat32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLittleEndian(bits, 4);
  }
  void WriteFloat64(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLittleEndian(bits, 8);
  }

  // Zero bytes up to the next multiple of alignment.
  void WriteAlignment(size_t alignment) {
    // At size 5 with alignment 8 this adds three zeros; at size 8, none. Alignment must not be
    // zero.
    while (out_.size() % alignment != 0) {
      out_.push_back(0);
    }
  }

 private:
  void WriteLittleEndian(uint64_t value, int byte_count) {
    for (int i = 0; i < byte_count; ++i) {
      // Shifting makes the result independent of the host's byte order: 0x0102 in two bytes
      // becomes 02 01.
      out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
  }

  // Must outlive the writer and start at the message's first byte, because padding is computed
  // from its size.
  std::vector<uint8_t>& out_;
};

}  // namespace flutter::codec

#endif  // ORVAT_EMBEDDING_CODEC_BYTE_WRITER_H_
