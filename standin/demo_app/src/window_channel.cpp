#include "window_channel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <embedding/standard_method_codec.h>

namespace orvat::standin::demo {

std::string EncodeDragCall() {
  const flutter::MethodCall call(kDragMethod, nullptr);
  const std::vector<uint8_t> bytes =
      flutter::StandardMethodCodec::GetInstance().EncodeMethodCall(call);
  return std::string(bytes.begin(), bytes.end());
}

DragReply ReadDragReply(std::string_view reply) {
  if (reply.empty()) return DragReply::kNotImplemented;
  const std::optional<flutter::MethodEnvelope> envelope =
      flutter::StandardMethodCodec::GetInstance().DecodeEnvelope(
          reinterpret_cast<const uint8_t*>(reply.data()), reply.size());
  if (!envelope) return DragReply::kUnreadable;
  return envelope->success ? DragReply::kSuccess : DragReply::kError;
}

const char* DescribeDragReply(DragReply reply) {
  switch (reply) {
    case DragReply::kSuccess:
      return "success";
    case DragReply::kError:
      return "error";
    case DragReply::kNotImplemented:
      return "not implemented";
    case DragReply::kUnreadable:
      return "unreadable";
  }
  return "unknown";
}

}  // namespace orvat::standin::demo
