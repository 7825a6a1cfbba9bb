/*
 * Translates between method calls and a messenger's raw bytes. Incoming messages are decoded and
 * handed on with a result object that owns the reply; outgoing calls are encoded and sent without
 * a reply callback.
 */
#include "embedding/method_channel.h"

#include <iostream>
#include <utility>

namespace flutter {

MethodChannel::MethodChannel(BinaryMessenger* messenger, std::string name,
                             const StandardMethodCodec* codec)
    : messenger_(messenger), name_(std::move(name)), codec_(codec) {}

void MethodChannel::SetMethodCallHandler(MethodCallHandler handler) const {
  if (!handler) {
    messenger_->SetMessageHandler(name_, nullptr);
    return;
  }
  // Copies rather than `this` are captured, so the installed handler may outlive the channel
  // object, though not the codec.
  const StandardMethodCodec* codec = codec_;
  std::string name = name_;
  messenger_->SetMessageHandler(name_, [handler = std::move(handler), codec, name](
                                           const uint8_t* message, size_t message_size,
                                           BinaryReply reply) {
    std::unique_ptr<MethodCall> call = codec->DecodeMethodCall(message, message_size);
    if (!call) {
      std::cerr << "Unable to construct method call from message on channel " << name << std::endl;
      reply(nullptr, 0);
      return;
    }
    // If the handler throws or drops the result unanswered, destroying it sends not implemented.
    handler(*call, std::make_unique<EngineMethodResult>(std::move(reply), codec));
  });
}

bool MethodChannel::InvokeMethod(const std::string& method,
                                 std::unique_ptr<EncodableValue> arguments) const {
  const MethodCall call(method, std::move(arguments));
  const std::vector<uint8_t> message = codec_->EncodeMethodCall(call);
  return messenger_->Send(name_, message.data(), message.size());
}

}  // namespace flutter
