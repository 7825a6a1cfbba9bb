#include "handover/instance_channel.h"

#include <cstring>
#include <memory>
#include <optional>

#include "base/owned_handles.h"
#include "embedding/encodable_value.h"
#include "embedding/standard_method_codec.h"
#include "handover/handover_message.h"
#include "handover/handover_protocol.h"
#include "handover/started_call.h"
#include "handover_section.h"

namespace orvat {

namespace {

// Windows lets it take the foreground when the sender allowed it
// (AllowSetForegroundWindow); otherwise it may only flash. A window the app
// has not shown yet stays hidden: showing it is the app's call.
void BringToFront(HWND window) noexcept {
  if (!IsWindowVisible(window)) return;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
}

// Any non-null handle marks the window; only its presence is read.
const HANDLE kListeningMark = reinterpret_cast<HANDLE>(1);

}  // namespace

InstanceChannel::InstanceChannel(flutter::BinaryMessenger* messenger, HWND window)
    : messenger_(messenger),
      channel_name_(kInstanceChannelName),
      channel_(messenger, kInstanceChannelName, &flutter::StandardMethodCodec::GetInstance()),
      window_(window) {
  channel_.SetMethodCallHandler(
      [this](const flutter::MethodCall& call, std::unique_ptr<flutter::MethodResult> result) {
        if (call.method_name() != kListenMethod) {
          result->NotImplemented();
          return;
        }
        // The mark goes on last: a later start that sees it may hand over at
        // once, and the app must be ready by then.
        listening_ = true;
        SetPropW(window_, kListeningProperty, kListeningMark);
        result->Success();
      });
}

InstanceChannel::~InstanceChannel() {
  RemovePropW(window_, kListeningProperty);
  channel_.SetMethodCallHandler(nullptr);
}

LRESULT InstanceChannel::TakeHandover(const COPYDATASTRUCT* data) noexcept {
  if (!listening_ || data == nullptr || data->dwData != kHandoverCopyDataTag ||
      data->cbData != sizeof(HandoverNotice) || data->lpData == nullptr) {
    return 0;
  }
  HandoverNotice notice;
  std::memcpy(&notice, data->lpData, sizeof(notice));
  // What the window holds for it: the copy, once the view it came from is
  // gone ...
  std::optional<ReceivedHandover> received = ReceiveHandover(notice, kHandoverMessageLimit);
  if (!received) return 0;
  const std::optional<HandoverReading> handover =
      ReadHandover(received->message.get(), received->size);
  if (!handover || handover->sender_process_id() != notice.sender_process_id) return 0;
  // ... and the call, a few bytes more than the message, made from it ...
  std::optional<EncodedCall> started = EncodeStartedCall(*handover);
  if (!started) return 0;  // no memory for it: the claim is not touched
  // ... and the copy goes before the engine takes a copy of its own.
  received->message.reset();
  if (received->section.SwapClaim(kClaimOpen, kClaimPassing) != kClaimOpen) return 0;
  // The host does not wait for the app's answer: an engine that took the
  // call hands it to the app's handler, which the app set before it
  // listened. One that refused it leaves the list with the later start.
  bool taken = false;
  try {
    taken = messenger_->Send(channel_name_, started->bytes.get(), started->size);
  } catch (...) {
    taken = false;
  }
  if (!taken) {
    received->section.SwapClaim(kClaimPassing, kClaimOpen);
    return 0;
  }
  received->section.SwapClaim(kClaimPassing, kClaimTakenByWindow);
  BringToFront(window_);
  return kHandoverAccepted;
}

}  // namespace orvat
