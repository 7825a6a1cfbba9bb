#include "host/instance_channel.h"

#include <memory>
#include <optional>

#include "base/owned_handles.h"
#include "embedding/encodable_value.h"
#include "embedding/standard_method_codec.h"
#include "host/handover_message.h"
#include "host/handover_protocol.h"

namespace orvat {

namespace {

constexpr char kChannelName[] = "orvat/instance";
constexpr char kListenMethod[] = "listen";
constexpr char kStartedMethod[] = "started";

// Windows lets it take the foreground when the sender allowed it
// (AllowSetForegroundWindow); otherwise it may only flash. A window the app
// has not shown yet stays hidden: showing it is the app's call.
void BringToFront(HWND window) {
  if (!IsWindowVisible(window)) return;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
}

// True when this window, not the sender that may have stopped waiting, is
// the one to pass the list on. A sender without a claim (gone, or a stranger)
// has handed over nothing.
bool ClaimHandover(DWORD sender_process_id) {
  const UniqueHandle claim(
      OpenSemaphoreW(SYNCHRONIZE, FALSE, HandoverClaimName(sender_process_id).c_str()));
  return claim != nullptr && WaitForSingleObject(claim.get(), 0) == WAIT_OBJECT_0;
}

// Any non-null handle marks the window; only its presence is read.
const HANDLE kListeningMark = reinterpret_cast<HANDLE>(1);

}  // namespace

InstanceChannel::InstanceChannel(flutter::BinaryMessenger* messenger, HWND window)
    : channel_(messenger, kChannelName, &flutter::StandardMethodCodec::GetInstance()),
      window_(window) {
  channel_.SetMethodCallHandler([this](const flutter::MethodCall& call,
                                       std::unique_ptr<flutter::MethodResult> result) {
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

LRESULT InstanceChannel::TakeHandover(const COPYDATASTRUCT* data) {
  if (!listening_ || data == nullptr || data->dwData != kHandoverCopyDataTag) return 0;
  std::optional<Handover> handover =
      DecodeHandover(static_cast<const uint8_t*>(data->lpData), data->cbData);
  if (!handover || !ClaimHandover(handover->sender_process_id)) return 0;
  flutter::EncodableList list(handover->arguments.begin(), handover->arguments.end());
  channel_.InvokeMethod(kStartedMethod, std::make_unique<flutter::EncodableValue>(std::move(list)));
  BringToFront(window_);
  return kHandoverAccepted;
}

}  // namespace orvat
