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

// What a later start handed over: its entry arguments and its working
// directory.
struct LaterStartCall {
  std::vector<std::string> arguments;
  std::string working_directory;
  bool operator==(const LaterStartCall& other) const {
    return arguments == other.arguments && working_directory == other.working_directory;
  }
};

// What a call of `method` carries as the host makes "started": a map of
// exactly "arguments", a list of strings only, and "workingDirectory", a
// string. Nothing when the bytes are no such call.
std::optional<LaterStartCall> ReadLaterStartCall(std::string_view message, std::string_view method);

// A success envelope with no result.
std::string EncodeSuccessReply();

CallReply ReadCallReply(std::string_view reply);

const char* DescribeCallReply(CallReply reply);

}  // namespace orvat::standin::demo

#endif  // ORVAT_DEMO_APP_METHOD_CALLS_H_
