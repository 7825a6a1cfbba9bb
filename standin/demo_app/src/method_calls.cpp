/*
 * Translates between the demo's plain types and the bytes of Flutter's standard method codec.
 * Outgoing calls and replies are encoded into strings; incoming bytes are decoded and then checked
 * for shape step by step, and a mismatch gives an empty optional or a CallReply value. The
 * functions keep no state of their own.
 */
#include "method_calls.h"

#include <cstdint>
#include <memory>

#include <embedding/standard_method_codec.h>

namespace orvat::standin::demo {
namespace {

const flutter::StandardMethodCodec& Codec() { return flutter::StandardMethodCodec::GetInstance(); }

// The keys of "started"'s map (ORVAT_INSTANCE_ARGUMENTS and
// ORVAT_INSTANCE_WORKING_DIRECTORY in orvat_app.h).
constexpr char kArgumentsKey[] = "arguments";
constexpr char kWorkingDirectoryKey[] = "workingDirectory";

// The string is only a container for bytes. The encoding contains zero bytes, a null value being
// one, so the result must be passed on with its size and not as a C string.
std::string Bytes(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::string EncodeCallWithoutArguments(std::string_view method) {
  return Bytes(Codec().EncodeMethodCall(flutter::MethodCall(std::string(method), nullptr)));
}

std::optional<LaterStartCall> ReadLaterStartCall(std::string_view message,
                                                 std::string_view method) {
  const std::unique_ptr<flutter::MethodCall> call =
      Codec().DecodeMethodCall(reinterpret_cast<const uint8_t*>(message.data()), message.size());
  // The pointer to the arguments is tested before the map is read through it.
  if (!call || call->method_name() != method || call->arguments() == nullptr) return std::nullopt;
  const auto* map = std::get_if<flutter::EncodableMap>(&call->arguments()->variant());
  // Exactly two entries, and both keys are looked up below, so an unknown extra key makes the call
  // unreadable.
  if (map == nullptr || map->size() != 2) return std::nullopt;
  const auto list_entry = map->find(flutter::EncodableValue(kArgumentsKey));
  const auto directory_entry = map->find(flutter::EncodableValue(kWorkingDirectoryKey));
  if (list_entry == map->end() || directory_entry == map->end()) return std::nullopt;
  const auto* list = std::get_if<flutter::EncodableList>(&list_entry->second.variant());
  const auto* directory = std::get_if<std::string>(&directory_entry->second.variant());
  // get_if gives null for a value of another type, so a key with the wrong kind of value is
  // refused like a missing one.
  if (list == nullptr || directory == nullptr) return std::nullopt;
  LaterStartCall later;
  later.arguments.reserve(list->size());
  for (const flutter::EncodableValue& value : *list) {
    const auto* text = std::get_if<std::string>(&value.variant());
    // One entry that is not a string refuses the whole call; the arguments gathered so far are
    // dropped, so no shortened list gets out.
    if (text == nullptr) return std::nullopt;
    later.arguments.push_back(*text);
  }
  later.working_directory = *directory;
  return later;
}

std::string EncodeSuccessReply() { return Bytes(Codec().EncodeSuccessEnvelope()); }

CallReply ReadCallReply(std::string_view reply) {
  // Checked before decoding: an empty reply is the channel's way of saying "not implemented", and
  // as an envelope it would count as unreadable.
  if (reply.empty()) return CallReply::kNotImplemented;
  const std::optional<flutter::MethodEnvelope> envelope =
      Codec().DecodeEnvelope(reinterpret_cast<const uint8_t*>(reply.data()), reply.size());
  if (!envelope) return CallReply::kUnreadable;
  // Only the kind of answer is kept; a result or error details in the envelope are not passed on.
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
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new enumerator is not handled.
  return "unknown";
}

}  // namespace orvat::standin::demo
