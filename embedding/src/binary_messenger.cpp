#include "embedding/binary_messenger.h"

#include <memory>
#include <utility>

namespace flutter {
namespace {

struct ReplyState {
  FlutterDesktopMessengerRef messenger;
  const FlutterDesktopMessageResponseHandle* handle;
  bool answered = false;
};

void ForwardToHandler(FlutterDesktopMessengerRef messenger, const FlutterDesktopMessage* message,
                      void* user_data) {
  auto* handler = static_cast<BinaryMessageHandler*>(user_data);
  auto state = std::make_shared<ReplyState>(ReplyState{messenger, message->response_handle});
  BinaryReply reply = [state](const uint8_t* bytes, size_t size) {
    if (state->answered) {
      return;  // the embedding takes one answer per message
    }
    state->answered = true;
    FlutterDesktopMessengerSendResponse(state->messenger, state->handle, bytes, size);
  };
  (*handler)(message->message, message->message_size, std::move(reply));
}

void ForwardReply(const uint8_t* data, size_t size, void* user_data) {
  std::unique_ptr<BinaryReply> reply(static_cast<BinaryReply*>(user_data));
  (*reply)(data, size);
}

}  // namespace

BinaryMessengerImpl::BinaryMessengerImpl(FlutterDesktopMessengerRef messenger)
    : messenger_(messenger) {}

void BinaryMessengerImpl::Send(const std::string& channel, const uint8_t* message,
                               size_t message_size, BinaryReply reply) const {
  if (!reply) {
    FlutterDesktopMessengerSendWithReply(messenger_, channel.c_str(), message, message_size,
                                         nullptr, nullptr);
    return;
  }
  auto* pending = new BinaryReply(std::move(reply));
  if (!FlutterDesktopMessengerSendWithReply(messenger_, channel.c_str(), message, message_size,
                                            ForwardReply, pending)) {
    delete pending;
  }
}

void BinaryMessengerImpl::SetMessageHandler(const std::string& channel,
                                            BinaryMessageHandler handler) {
  if (!handler) {
    FlutterDesktopMessengerSetCallback(messenger_, channel.c_str(), nullptr, nullptr);
    handlers_.erase(channel);
    return;
  }
  BinaryMessageHandler& installed = handlers_[channel];
  installed = std::move(handler);
  FlutterDesktopMessengerSetCallback(messenger_, channel.c_str(), ForwardToHandler, &installed);
}

}  // namespace flutter
