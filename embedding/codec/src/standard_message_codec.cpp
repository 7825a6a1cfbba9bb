/*
 * Turns one value into a whole message and back, leaving the format itself to WriteValue and
 * ReadValue.
 */
#include <embedding/standard_message_codec.h>

#include "byte_reader.h"
#include "byte_writer.h"
#include "value_serializer.h"

namespace flutter {

const StandardMessageCodec& StandardMessageCodec::GetInstance() {
  static const StandardMessageCodec instance;
  return instance;
}

std::vector<uint8_t> StandardMessageCodec::EncodeMessage(const EncodableValue& message) const {
  // Each message gets a fresh buffer, because padding is counted from its start.
  std::vector<uint8_t> bytes;
  codec::ByteWriter writer(bytes);
  codec::WriteValue(writer, message);
  return bytes;
}

std::unique_ptr<EncodableValue> StandardMessageCodec::DecodeMessage(const uint8_t* data,
                                                                    size_t size) const {
  if (size == 0) {
    return std::make_unique<EncodableValue>();
  }
  codec::ByteReader reader(data, size);
  auto value = std::make_unique<EncodableValue>();
  // ReadValue stops after one value, so leftover bytes have to be caught here.
  if (!codec::ReadValue(reader, *value) || !reader.AtEnd()) {
    return nullptr;
  }
  return value;
}

}  // namespace flutter
