/*
 * Builds and parses method calls and their replies by placing standard-encoded values one after
 * another in a single buffer. A call is a name followed by its arguments; a reply is a kind byte
 * followed by one value for a success or three for an error. Each function uses one reader or
 * writer for the whole message, since padding depends on the offset from its first byte. The
 * decoders demand that nothing is left over at the end.
 */
#include <embedding/standard_method_codec.h>

#include <iostream>
#include <utility>

#include "byte_reader.h"
#include "byte_writer.h"
#include "value_serializer.h"

namespace flutter {
namespace {

// First byte of a reply.
enum class EnvelopeKind : uint8_t {
  kSuccess = 0,
  kError = 1,
};

constexpr char kMethodNameNotStringLine[] = "Invalid method call; method name is not a string.";

// An absent value still has to take its place in the message, as a null tag, because the decoders
// expect a value there.
void WriteValueOrNull(codec::ByteWriter& writer, const EncodableValue* value) {
  codec::WriteValue(writer, value != nullptr ? *value : EncodableValue());
}

}  // namespace

const StandardMethodCodec& StandardMethodCodec::GetInstance() {
  static const StandardMethodCodec instance;
  return instance;
}

std::unique_ptr<MethodCall> StandardMethodCodec::DecodeMethodCall(const uint8_t* data,
                                                                  size_t size) const {
  codec::ByteReader reader(data, size);
  EncodableValue name;
  // An empty message already fails here, without the line on std::cerr.
  if (!codec::ReadValue(reader, name)) {
    return nullptr;
  }
  auto* method_name = std::get_if<std::string>(&name.variant());
  if (method_name == nullptr) {
    std::cerr << kMethodNameNotStringLine << '\n';
    return nullptr;
  }
  auto arguments = std::make_unique<EncodableValue>();
  // Reading goes on with the same reader, right behind the name.
  if (!codec::ReadValue(reader, *arguments) || !reader.AtEnd()) {
    return nullptr;
  }
  return std::make_unique<MethodCall>(std::move(*method_name), std::move(arguments));
}

std::vector<uint8_t> StandardMethodCodec::EncodeMethodCall(const MethodCall& call) const {
  std::vector<uint8_t> bytes;
  codec::ByteWriter writer(bytes);
  // A method "a" without arguments becomes 07 01 61 00: string tag, length, the letter, null tag.
  codec::WriteValue(writer, EncodableValue(call.method_name()));
  WriteValueOrNull(writer, call.arguments());
  return bytes;
}

std::vector<uint8_t> StandardMethodCodec::EncodeSuccessEnvelope(
    const EncodableValue* result) const {
  std::vector<uint8_t> bytes;
  codec::ByteWriter writer(bytes);
  // The kind byte shifts what follows: a double result has its tag at offset 1, padding from 2 to
  // 7 and its number at 8.
  writer.WriteByte(static_cast<uint8_t>(EnvelopeKind::kSuccess));
  WriteValueOrNull(writer, result);
  return bytes;
}

std::vector<uint8_t> StandardMethodCodec::EncodeErrorEnvelope(const std::string& code,
                                                              const std::string& message,
                                                              const EncodableValue* details) const {
  std::vector<uint8_t> bytes;
  codec::ByteWriter writer(bytes);
  writer.WriteByte(static_cast<uint8_t>(EnvelopeKind::kError));
  codec::WriteValue(writer, EncodableValue(code));
  // The message is written as a string even when empty, never as null; DecodeEnvelope turns both
  // into an empty string.
  codec::WriteValue(writer, EncodableValue(message));
  WriteValueOrNull(writer, details);
  return bytes;
}

std::optional<MethodEnvelope> StandardMethodCodec::DecodeEnvelope(const uint8_t* data,
                                                                  size_t size) const {
  codec::ByteReader reader(data, size);
  uint8_t kind;
  // This is where an empty, not-implemented reply ends up. It gives the same empty result as a
  // malformed one, so a caller that needs to tell them apart must look at the size.
  if (!reader.ReadByte(kind)) {
    return std::nullopt;
  }
  MethodEnvelope envelope;
  // The enum has a fixed underlying type, so any byte may be cast to it; unknown kinds reach the
  // default case.
  switch (static_cast<EnvelopeKind>(kind)) {
    case EnvelopeKind::kSuccess:
      envelope.success = true;
      if (!codec::ReadValue(reader, envelope.result)) {
        return std::nullopt;
      }
      break;
    case EnvelopeKind::kError: {
      EncodableValue code;
      EncodableValue message;
      if (!codec::ReadValue(reader, code) || !codec::ReadValue(reader, message) ||
          !codec::ReadValue(reader, envelope.details)) {
        return std::nullopt;
      }
      auto* code_text = std::get_if<std::string>(&code.variant());
      auto* message_text = std::get_if<std::string>(&message.variant());
      // The Dart side may leave the message out, which it sends as null.
      if (code_text == nullptr || (message_text == nullptr && !message.IsNull())) {
        return std::nullopt;
      }
      envelope.code = std::move(*code_text);
      if (message_text != nullptr) {
        envelope.message = std::move(*message_text);
      }
      break;
    }
    default:
      return std::nullopt;
  }
  // Checked once for both kinds, after their last value.
  if (!reader.AtEnd()) {
    return std::nullopt;
  }
  return envelope;
}

}  // namespace flutter
