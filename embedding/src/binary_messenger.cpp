#include "embedding/binary_messenger.h"

#include <iostream>
#include <memory>
#include <utility>

#include "thrown_text.h"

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
    std::cerr << "The handler of channel " << running->channel << " threw " << ThrownText()
              << "; answered empty." << std::endl;
    if (reply) {
      reply(nullptr, 0);  // ignored if the handler answered before it threw
    }
  }
}

// A reply the engine owes, with the channel its message went out on.
struct PendingReply {
  std::string channel;
  BinaryReply reply;
};

void ForwardReply(const uint8_t* data, size_t size, void* user_data) noexcept {
  std::unique_ptr<PendingReply> pending(static_cast<PendingReply*>(user_data));
  try {
    pending->reply(data, size);
  } catch (...) {
    std::cerr << "The reply handler of a message sent on channel " << pending->channel << " threw "
              << ThrownText() << "." << std::endl;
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

bool BinaryMessengerImpl::Send(const std::string& channel, const uint8_t* message,
                               size_t message_size, BinaryReply reply) const {
  FlutterDesktopMessengerRef messenger = connection_->messenger;
  if (messenger == nullptr) {
    return false;
  }
  if (!reply) {
    return FlutterDesktopMessengerSendWithReply(messenger, channel.c_str(), message, message_size,
                                                nullptr, nullptr);
  }
  auto pending = std::make_unique<PendingReply>(PendingReply{channel, std::move(reply)});
  if (!FlutterDesktopMessengerSendWithReply(messenger, channel.c_str(), message, message_size,
                                            ForwardReply, pending.get())) {
    return false;
  }
  pending.release();  // ForwardReply takes it back
  return true;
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
