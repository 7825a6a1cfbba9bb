// A named channel of method calls in the standard method encoding.
#ifndef ORVAT_EMBEDDING_METHOD_CHANNEL_H_
#define ORVAT_EMBEDDING_METHOD_CHANNEL_H_

#include <functional>
#include <memory>
#include <string>

#include "embedding/binary_messenger.h"
#include "embedding/method_call.h"
#include "embedding/method_result.h"
#include "embedding/standard_method_codec.h"

namespace flutter {

using MethodCallHandler =
    std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;

class MethodChannel {
 public:
  // Neither the messenger nor the codec is owned; both must outlive the channel.
  MethodChannel(BinaryMessenger* messenger, std::string name, const StandardMethodCodec* codec);

  // Installs the handler with the messenger; null removes it. A message that
  // does not decode as a method call never reaches the handler: it is logged
  // and answered not implemented.
  void SetMethodCallHandler(MethodCallHandler handler) const;

  // Calls `method` on the app; null arguments send a null value. Nobody
  // hears the answer. False when the engine did not take the call, or is
  // gone.
  bool InvokeMethod(const std::string& method, std::unique_ptr<EncodableValue> arguments) const;

  const std::string& name() const { return name_; }

 private:
  BinaryMessenger* messenger_;
  std::string name_;
  const StandardMethodCodec* codec_;
};

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_METHOD_CHANNEL_H_
