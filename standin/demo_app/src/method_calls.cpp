/*
 * Wraps Flutter's standard method codec so that callers deal in strings of bytes. Outgoing calls
 * and success envelopes are encoded and copied from byte vectors by Bytes. Incoming ones are
 * decoded and checked for shape, and a mismatch comes back as nullopt or a CallReply value.
 */
#include "method_calls.h"

#include <cstdint>
#include <memory>

#include <embedding/standard_method_codec.h>

namespace orvat::standin::demo {
namespace {

const flutter::StandardMethodCodec& Codec() { return flutter::StandardMethodCodec::GetInstance(); }

// The result is binary and may hold zero bytes, so its size, not a terminator, marks its end.
std::string Bytes(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::string EncodeCallWithoutArguments(std::string_view method) {
  return Bytes(Codec().EncodeMethodCall(flutter::MethodCall(std::string(method), nullptr)));
}

std::optional<std::vector<std::string>> ReadStringListCall(std::string_view message,
                                                           std::string_view method) {
  const std::unique_ptr<flutter::MethodCall> call =
      Codec().DecodeMethodCall(reinterpret_cast<const uint8_t*>(message.data()), message.size());
  if (!call || call->method_name() != method || call->arguments() == nullptr) return std::nullopt;
  const auto* list = std::get_if<flutter::EncodableList>(&call->arguments()->variant());
  if (list == nullptr) return std::nullopt;
  std::vector<std::string> strings;
  strings.reserve(list->size());
  for (const flutter::EncodableValue& value : *list) {
    const auto* text = std::get_if<std::string>(&value.variant());
    // One element of another type rejects the whole call; an empty list gives an empty vector, not
    // nullopt.
    if (text == nullptr) return std::nullopt;
    strings.push_back(*text);
  }
  return strings;
}

std::string EncodeSuccessReply() { return Bytes(Codec().EncodeSuccessEnvelope()); }

CallReply ReadCallReply(std::string_view reply) {
  // Tested before decoding, since an empty reply is no envelope and would otherwise count as
  // unreadable.
  if (reply.empty()) return CallReply::kNotImplemented;
  const std::optional<flutter::MethodEnvelope> envelope =
      Codec().DecodeEnvelope(reinterpret_cast<const uint8_t*>(reply.data()), reply.size());
  if (!envelope) return CallReply::kUnreadable;
  return envelope->success ? CallReply::kSuccess : CallReply::kError;
}

const char* DescribeCallReply(CallReply reply) {
  switch (reply) {
    case CallReply::kSuccess:
      return "success";
    case CallReply::kError:
      return "error";
    case CallReply::kNotImplemented:
      return "not implemented";
    case CallReply::kUnreadable:
      return "unreadable";
  }
  // Reached only by a value outside the enumerators.
  return "unknown";
}

}  // namespace orvat::standin::demo
