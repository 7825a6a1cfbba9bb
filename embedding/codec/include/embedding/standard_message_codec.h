#ifndef ORVAT_EMBEDDING_STANDARD_MESSAGE_CODEC_H_
#define ORVAT_EMBEDDING_STANDARD_MESSAGE_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <embedding/encodable_value.h>

namespace flutter {

// Flutter's standard binary encoding of one EncodableValue per message.
class StandardMessageCodec {
 public:
  // The shared, stateless instance.
  static const StandardMessageCodec& GetInstance();

  StandardMessageCodec(const StandardMessageCodec&) = delete;
  StandardMessageCodec& operator=(const StandardMessageCodec&) = delete;

  // Throws std::length_error for a string, array, list or map of more than
  // 2^32 - 1 elements, whose size the encoding cannot express.
  std::vector<uint8_t> EncodeMessage(const EncodableValue& message) const;

  // Null unless the bytes hold exactly one well-formed value. An empty message
  // is a null value: that is how the Dart side sends null.
  std::unique_ptr<EncodableValue> DecodeMessage(const uint8_t* data, size_t size) const;
  std::unique_ptr<EncodableValue> DecodeMessage(const std::vector<uint8_t>& message) const {
    return DecodeMessage(message.data(), message.size());
  }

 private:
  StandardMessageCodec() = default;
};

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_STANDARD_MESSAGE_CODEC_H_
