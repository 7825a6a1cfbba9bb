// Calls and replies in the standard method encoding, as the demo exchanges
// them with the host on its channels.
#ifndef ORVAT_DEMO_APP_METHOD_CALLS_H_
#define ORVAT_DEMO_APP_METHOD_CALLS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvat::standin::demo {

enum class CallReply {
  kSuccess,         // the host did what was asked
  kError,           // the host answered with an error
  kNotImplemented,  // an empty reply: nobody on the channel knows the method
  kUnreadable,      // bytes that are no envelope of the standard method codec
};

// `method` with null arguments.
std::string EncodeCallWithoutArguments(std::string_view method);

// The list of strings a call of `method` carries; nothing when the bytes are
// no call of that method, or its arguments are not a list of strings only.
std::optional<std::vector<std::string>> ReadStringListCall(std::string_view message,
                                                           std::string_view method);

// A success envelope with no result.
std::string EncodeSuccessReply();

CallReply ReadCallReply(std::string_view reply);

const char* DescribeCallReply(CallReply reply);

}  // namespace orvat::standin::demo

#endif  // ORVAT_DEMO_APP_METHOD_CALLS_H_
