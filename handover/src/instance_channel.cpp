#include "handover/instance_channel.h"

#include <cstring>
#include <memory>
#include <optional>

#include "base/owned_handles.h"
#include "embedding/encodable_value.h"
#include "embedding/standard_method_codec.h"
#include "handover/handover_message.h"
#include "handover/handover_protocol.h"
#include "handover_section.h"

namespace orvat {

namespace {

constexpr char kChannelName[] = "orvat/instance";
constexpr char kListenMethod[] = "listen";
constexpr char kStartedMethod[] = "started";
// The keys of "started"'s map.
constexpr char kArgumentsKey[] = "arguments";
constexpr char kWorkingDirectoryKey[] = "workingDirectory";

// Windows lets it take the foreground when the sender allowed it
// (AllowSetForegroundWindow); otherwise it may only flash. A window the app
// has not shown yet stays hidden: showing it is the app's call.
void BringToFront(HWND window) {
  if (!IsWindowVisible(window)) return;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
}

// Any non-null handle marks the window; only its presence is read.
const HANDLE kListeningMark = reinterpret_cast<HANDLE>(1);

}  // namespace

InstanceChannel::InstanceChannel(flutter::BinaryMessenger* messenger, HWND window)
    : channel_(messenger, kChannelName, &flutter::StandardMethodCodec::GetInstance()),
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
  std::optional<ReceivedHandover> received = ReceiveHandover(notice, kHandoverMessageLimit);
  if (!received) return 0;
  try {
    std::optional<Handover> handover = DecodeHandover(received->message.get(), received->size);
    if (!handover || handover->sender_process_id != notice.sender_process_id) return 0;
    flutter::EncodableList list;
    list.reserve(handover->arguments.size());
    for (std::string& argument : handover->arguments) list.emplace_back(std::move(argument));
    auto started = std::make_unique<flutter::EncodableValue>(flutter::EncodableMap{
        {flutter::EncodableValue(kArgumentsKey), flutter::EncodableValue(std::move(list))},
        {flutter::EncodableValue(kWorkingDirectoryKey),
         flutter::EncodableValue(std::move(handover->working_directory))}});
    if (received->section.SwapClaim(kClaimOpen, kClaimPassing) != kClaimOpen) return 0;
    // The host does not wait for the app's answer: an engine that took the
    // call hands it to the app's handler, which the app set before it
    // listened. One that refused it leaves the list with the later start.
    if (!channel_.InvokeMethod(kStartedMethod, std::move(started))) {
      received->section.SwapClaim(kClaimPassing, kClaimOpen);
      return 0;
    }
    received->section.SwapClaim(kClaimPassing, kClaimTakenByWindow);
  } catch (...) {
    return 0;
  }
  BringToFront(window_);
  return kHandoverAccepted;
}

}  // namespace orvat
