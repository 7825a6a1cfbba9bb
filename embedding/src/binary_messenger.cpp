#include "embedding/binary_messenger.h"

#include <iostream>
#include <memory>
#include <utility>

namespace flutter {

struct BinaryMessengerImpl::InstalledHandler
    : std::enable_shared_from_this<BinaryMessengerImpl::InstalledHandler> {
  InstalledHandler(std::string channel_name, BinaryMessageHandler function,
                   std::shared_ptr<MessengerConnection> to_engine)
      : channel(std::move(channel_name)),
        handler(std::move(function)),
        connection(std::move(to_engine)) {}

  const std::string channel;
  const BinaryMessageHandler handler;
  const std::shared_ptr<MessengerConnection> connection;
};

namespace {

struct ReplyState {
  std::shared_ptr<MessengerConnection> connection;
  const FlutterDesktopMessageResponseHandle* handle;
  bool answered = false;
};

BinaryReply ReplyThrough(std::shared_ptr<MessengerConnection> connection,
                         const FlutterDesktopMessageResponseHandle* handle) {
  auto state = std::make_shared<ReplyState>(ReplyState{std::move(connection), handle});
  return [state](const uint8_t* bytes, size_t size) {
    if (state->answered) {
      return;  // the embedding takes one answer per message
    }
    state->answered = true;
    if (state->connection->messenger == nullptr) {
      return;  // the engine that asked is gone; nobody is waiting
    }
    FlutterDesktopMessengerSendResponse(state->connection->messenger, state->handle, bytes, size);
  };
}

// Called by the engine: nothing may be thrown back into it.
void ForwardToHandler(FlutterDesktopMessengerRef, const FlutterDesktopMessage* message,
                      void* user_data) noexcept {
  using InstalledHandler = BinaryMessengerImpl::InstalledHandler;
  // The handler may replace or remove itself, or end the engine, while it runs.
  const std::shared_ptr<InstalledHandler> running =
      static_cast<InstalledHandler*>(user_data)->shared_from_this();
  BinaryReply reply;
  try {
    reply = ReplyThrough(running->connection, message->response_handle);
    running->handler(message->message, message->message_size, reply);
  } catch (...) {
    std::cerr << "Exception in the message handler of channel " << running->channel
              << "; answered empty." << std::endl;
    if (reply) {
      reply(nullptr, 0);  // ignored if the handler answered before it threw
    }
  }
}

void ForwardReply(const uint8_t* data, size_t size, void* user_data) noexcept {
  std::unique_ptr<BinaryReply> reply(static_cast<BinaryReply*>(user_data));
  try {
    (*reply)(data, size);
  } catch (...) {
    std::cerr << "Exception in a reply handler." << std::endl;
  }
}

}  // namespace

BinaryMessengerImpl::BinaryMessengerImpl(FlutterDesktopMessengerRef messenger)
    : connection_(std::make_shared<MessengerConnection>(MessengerConnection{messenger})) {}

BinaryMessengerImpl::~BinaryMessengerImpl() {
  // Only the engine's end destroys a messenger; its handlers go with it, so
  // nothing is uninstalled there.
  Disconnect();
}

void BinaryMessengerImpl::Disconnect() { connection_->messenger = nullptr; }

void BinaryMessengerImpl::Send(const std::string& channel, const uint8_t* message,
                               size_t message_size, BinaryReply reply) const {
  FlutterDesktopMessengerRef messenger = connection_->messenger;
  if (messenger == nullptr) {
    return;
  }
  if (!reply) {
    FlutterDesktopMessengerSendWithReply(messenger, channel.c_str(), message, message_size, nullptr,
                                         nullptr);
    return;
  }
  auto pending = std::make_unique<BinaryReply>(std::move(reply));
  if (FlutterDesktopMessengerSendWithReply(messenger, channel.c_str(), message, message_size,
                                           ForwardReply, pending.get())) {
    pending.release();  // ForwardReply takes it back
  }
}

void BinaryMessengerImpl::SetMessageHandler(const std::string& channel,
                                            BinaryMessageHandler handler) {
  FlutterDesktopMessengerRef messenger = connection_->messenger;
  if (messenger == nullptr) {
    return;
  }
  if (!handler) {
    FlutterDesktopMessengerSetCallback(messenger, channel.c_str(), nullptr, nullptr);
    handlers_.erase(channel);
    return;
  }
  auto installed = std::make_shared<InstalledHandler>(channel, std::move(handler), connection_);
  FlutterDesktopMessengerSetCallback(messenger, channel.c_str(), ForwardToHandler, installed.get());
  // A handler replaced while it runs is kept alive by its running call.
  handlers_[channel] = std::move(installed);
}

}  // namespace flutter
