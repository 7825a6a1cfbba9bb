// The one answer to a method call.
#ifndef ORVAT_EMBEDDING_METHOD_RESULT_H_
#define ORVAT_EMBEDDING_METHOD_RESULT_H_

#include <string>

#include "embedding/binary_messenger.h"
#include "embedding/encodable_value.h"
#include "embedding/standard_method_codec.h"

namespace flutter {

class MethodResult {
 public:
  virtual ~MethodResult() = default;
  void Success() { SuccessInternal(nullptr); }
  void Success(const EncodableValue& result) { SuccessInternal(&result); }
  void Error(const std::string& code, const std::string& message = std::string(),
             const EncodableValue* details = nullptr) {
    ErrorInternal(code, message, details);
  }
  void NotImplemented() { NotImplementedInternal(); }

 protected:
  virtual void SuccessInternal(const EncodableValue* result) = 0;
  virtual void ErrorInternal(const std::string& code, const std::string& message,
                             const EncodableValue* details) = 0;
  virtual void NotImplementedInternal() = 0;
};

// Encodes the answer with the standard method codec and sends it back. Only
// the first answer is sent; one never given is sent as not implemented when
// the result is released, so the app is never left waiting.
class EngineMethodResult : public MethodResult {
 public:
  EngineMethodResult(BinaryReply reply, const StandardMethodCodec* codec);
  ~EngineMethodResult() override;
  EngineMethodResult(const EngineMethodResult&) = delete;
  EngineMethodResult& operator=(const EngineMethodResult&) = delete;

 protected:
  void SuccessInternal(const EncodableValue* result) override;
  void ErrorInternal(const std::string& code, const std::string& message,
                     const EncodableValue* details) override;
  void NotImplementedInternal() override;

 private:
  void Send(const std::vector<uint8_t>& bytes);

  BinaryReply reply_;
  const StandardMethodCodec* codec_;
};

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_METHOD_RESULT_H_
