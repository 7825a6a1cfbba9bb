#ifndef ORVAT_EMBEDDING_STANDARD_METHOD_CODEC_H_
#define ORVAT_EMBEDDING_STANDARD_METHOD_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <embedding/encodable_value.h>
#include <embedding/method_call.h>

namespace flutter {

// A decoded reply to a method call: a success with its result, or an error with
// its code, message and details.
struct MethodEnvelope {
  bool success = false;
  EncodableValue result;   // success only
  std::string code;        // error only
  std::string message;     // error only; empty when the peer sent null
  EncodableValue details;  // error only
};

// Method calls and their replies in the standard encoding. A not-implemented
// reply is an empty message, which is no envelope at all.
class StandardMethodCodec {
 public:
  // The shared, stateless instance for the standard serializer.
  static const StandardMethodCodec& GetInstance();

  StandardMethodCodec(const StandardMethodCodec&) = delete;
  StandardMethodCodec& operator=(const StandardMethodCodec&) = delete;

  // Null when the bytes are not exactly a method name (a string) followed by
  // one value. A first value that decodes but is no string is reported with
  // one line on std::cerr; the caller adds its own context.
  std::unique_ptr<MethodCall> DecodeMethodCall(const uint8_t* data, size_t size) const;
  std::unique_ptr<MethodCall> DecodeMethodCall(const std::vector<uint8_t>& message) const {
    return DecodeMethodCall(message.data(), message.size());
  }

  std::vector<uint8_t> EncodeMethodCall(const MethodCall& call) const;

  // A null result pointer encodes a null value.
  std::vector<uint8_t> EncodeSuccessEnvelope(const EncodableValue* result = nullptr) const;

  // Null details encode a null value.
  std::vector<uint8_t> EncodeErrorEnvelope(const std::string& code, const std::string& message,
                                           const EncodableValue* details = nullptr) const;

  // Empty unless the bytes are exactly one success or error envelope. An error
  // needs a string code; its message may be a string or null.
  std::optional<MethodEnvelope> DecodeEnvelope(const uint8_t* data, size_t size) const;
  std::optional<MethodEnvelope> DecodeEnvelope(const std::vector<uint8_t>& reply) const {
    return DecodeEnvelope(reply.data(), reply.size());
  }

 private:
  StandardMethodCodec() = default;
};

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_STANDARD_METHOD_CODEC_H_
