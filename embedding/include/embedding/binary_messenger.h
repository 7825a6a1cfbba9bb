// Raw byte channels to and from the app.
#ifndef ORVAT_EMBEDDING_BINARY_MESSENGER_H_
#define ORVAT_EMBEDDING_BINARY_MESSENGER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "embedding/flutter_desktop_api.h"

namespace flutter {

// Called with the answer; no bytes is an empty answer.
using BinaryReply = std::function<void(const uint8_t* reply, size_t reply_size)>;
// `reply` must be called exactly once.
using BinaryMessageHandler =
    std::function<void(const uint8_t* message, size_t message_size, BinaryReply reply)>;

class BinaryMessenger {
 public:
  virtual ~BinaryMessenger() = default;
  // True when the engine took the message. False when it refused it (its
  // app cannot take it, say) or the engine is gone: `reply` is then never
  // called.
  virtual bool Send(const std::string& channel, const uint8_t* message, size_t message_size,
                    BinaryReply reply = nullptr) const = 0;
  // A null handler removes the channel's handler.
  virtual void SetMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

// What the messengers and the answers they still owe share: the engine's
// messenger while the engine lives, null once it is gone.
struct MessengerConnection {
  FlutterDesktopMessengerRef messenger;
};

// The messenger over the embedding's C interface. It owns the handlers it
// installed; they live until it is destroyed, and one that is running lives
// until it returns, even if it is replaced or the messenger goes meanwhile.
// Once the engine is gone (Disconnect, or this object's destruction) nothing
// reaches the engine any more: answers still owed and later sends are dropped.
class BinaryMessengerImpl : public BinaryMessenger {
 public:
  explicit BinaryMessengerImpl(FlutterDesktopMessengerRef messenger);
  ~BinaryMessengerImpl() override;
  BinaryMessengerImpl(const BinaryMessengerImpl&) = delete;
  BinaryMessengerImpl& operator=(const BinaryMessengerImpl&) = delete;

  bool Send(const std::string& channel, const uint8_t* message, size_t message_size,
            BinaryReply reply = nullptr) const override;
  void SetMessageHandler(const std::string& channel, BinaryMessageHandler handler) override;

  // The engine behind the messenger has been destroyed.
  void Disconnect();

  struct InstalledHandler;

 private:
  std::shared_ptr<MessengerConnection> connection_;
  // Shared, so that a handler keeps itself alive while it runs.
  std::map<std::string, std::shared_ptr<InstalledHandler>> handlers_;
};

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_BINARY_MESSENGER_H_
