#include "handover/instance_channel.h"

#include <cstring>
#include <memory>
#include <optional>

#include "base/owned_handles.h"
#include "embedding/encodable_value.h"
#include "embedding/standard_method_codec.h"
#include "handover/handover_message.h"
#include "handover/handover_protocol.h"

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

struct ViewUnmapper {
  void operator()(void* view) const { UnmapViewOfFile(view); }
};

// The message the sender left in its section, copied out before it is read,
// so the sender cannot change it under the decoder. Empty when there is no
// such section or its length does not fit the section or the limit.
std::optional<std::vector<uint8_t>> ReadHandoverSection(DWORD sender) {
  const UniqueHandle section(
      OpenFileMappingW(FILE_MAP_READ, FALSE, HandoverMessageName(sender).c_str()));
  if (section == nullptr) return std::nullopt;
  const std::unique_ptr<void, ViewUnmapper> view(
      MapViewOfFile(section.get(), FILE_MAP_READ, 0, 0, 0));
  if (view == nullptr) return std::nullopt;
  MEMORY_BASIC_INFORMATION region = {};
  if (VirtualQuery(view.get(), &region, sizeof(region)) == 0) return std::nullopt;
  const auto* bytes = static_cast<const uint8_t*>(view.get());
  HandoverLength length = 0;
  if (region.RegionSize < sizeof(length)) return std::nullopt;
  std::memcpy(&length, bytes, sizeof(length));
  if (length > kHandoverMessageLimit || length > region.RegionSize - sizeof(length)) {
    return std::nullopt;
  }
  return std::vector<uint8_t>(bytes + sizeof(length), bytes + sizeof(length) + length);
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

LRESULT InstanceChannel::TakeHandover(const COPYDATASTRUCT* data) {
  if (!listening_ || data == nullptr || data->dwData != kHandoverCopyDataTag ||
      data->cbData != sizeof(DWORD) || data->lpData == nullptr) {
    return 0;
  }
  DWORD sender = 0;
  std::memcpy(&sender, data->lpData, sizeof(sender));
  const std::optional<std::vector<uint8_t>> message = ReadHandoverSection(sender);
  if (!message) return 0;
  std::optional<Handover> handover = DecodeHandover(message->data(), message->size());
  if (!handover || handover->sender_process_id != sender || !ClaimHandover(sender)) return 0;
  flutter::EncodableList list(handover->arguments.begin(), handover->arguments.end());
  channel_.InvokeMethod(kStartedMethod, std::make_unique<flutter::EncodableValue>(std::move(list)));
  BringToFront(window_);
  return kHandoverAccepted;
}

}  // namespace orvat
