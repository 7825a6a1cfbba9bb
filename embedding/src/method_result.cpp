/*
 * Turns a handler's outcome into a single binary reply. Success and error travel as encoded
 * envelopes, not implemented as an empty message, and a result destroyed unanswered sends that
 * same empty message.
 */
#include "embedding/method_result.h"

#include <utility>

namespace flutter {

EngineMethodResult::EngineMethodResult(BinaryReply reply, const StandardMethodCodec* codec)
    : reply_(std::move(reply)), codec_(codec) {}

EngineMethodResult::~EngineMethodResult() {
  if (reply_) {
    NotImplementedInternal();
  }
}

void EngineMethodResult::SuccessInternal(const EncodableValue* result) {
  Send(codec_->EncodeSuccessEnvelope(result));
}

void EngineMethodResult::ErrorInternal(const std::string& code, const std::string& message,
                                       const EncodableValue* details) {
  Send(codec_->EncodeErrorEnvelope(code, message, details));
}

void EngineMethodResult::NotImplementedInternal() { Send({}); }

void EngineMethodResult::Send(const std::vector<uint8_t>& bytes) {
  if (!reply_) {
    return;  // answered already
  }
  // The callback is taken out and the member cleared before the call, so an answer attempted from
  // inside the reply finds nothing left to send with.
  BinaryReply reply = std::move(reply_);
  reply_ = nullptr;
  reply(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

}  // namespace flutter
