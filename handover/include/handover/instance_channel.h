// The app's side of later starts: "orvat/instance". The app calls "listen"
// once it is ready to take them; from then on the main window is marked as
// taking them, and each one reaches the app as "started" with the later
// start's entry arguments (a list of strings).
#ifndef ORVAT_HANDOVER_INSTANCE_CHANNEL_H_
#define ORVAT_HANDOVER_INSTANCE_CHANNEL_H_

#include <windows.h>

#include <string>
#include <vector>

#include "embedding/binary_messenger.h"
#include "embedding/method_channel.h"

namespace orvat {

class InstanceChannel {
 public:
  // Neither is owned; the messenger must outlive this object, which removes
  // the window's mark when it goes.
  InstanceChannel(flutter::BinaryMessenger* messenger, HWND window);
  ~InstanceChannel();
  InstanceChannel(const InstanceChannel&) = delete;
  InstanceChannel& operator=(const InstanceChannel&) = delete;

  // A handover that another process sent the window (WM_COPYDATA): once
  // the engine took the "started" call for the app, the window is brought
  // to the front and it is answered kHandoverAccepted; anything else is
  // answered 0 and the app hears nothing of it.
  LRESULT TakeHandover(const COPYDATASTRUCT* data) noexcept;

 private:
  flutter::BinaryMessenger* messenger_;
  // Made once, so that sending "started" allocates nothing of its own.
  std::string channel_name_;
  flutter::MethodChannel channel_;
  HWND window_;
  bool listening_ = false;
};

}  // namespace orvat

#endif  // ORVAT_HANDOVER_INSTANCE_CHANNEL_H_
