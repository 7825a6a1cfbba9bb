// The window channel as the app sees it: the replies to what it sends on
// "bitsdojo/window", from orvat.exe (which has a main window) and from a host
// whose window the frame controller never captured, and when the reply to a
// drag comes.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e_report.h"
#include "embedding/encodable_value.h"
#include "embedding/method_call.h"
#include "embedding/standard_message_codec.h"
#include "embedding/standard_method_codec.h"
#include "hex.h"
#include "process_runner.h"

namespace orvat::test {

namespace {

using flutter::EncodableMap;
using flutter::EncodableValue;

// Copied by iterator, so zero bytes inside a message survive; encoded messages hold many of them.
std::string Bytes(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Without arguments the codec still writes a null value after the name, so the message always
// holds two values.
std::string Call(const char* method) {
  return Bytes(flutter::StandardMethodCodec::GetInstance().EncodeMethodCall(
      flutter::MethodCall(method, nullptr)));
}

// The arguments move into a heap value that the MethodCall owns until the encoding is done.
std::string Call(const char* method, EncodableValue arguments) {
  return Bytes(flutter::StandardMethodCodec::GetInstance().EncodeMethodCall(
      flutter::MethodCall(method, std::make_unique<EncodableValue>(std::move(arguments)))));
}

// Two values, as a call has, but the first one is a number, not a name.
std::string CallNamedByANumber() {
  // Encoded values follow one another with no length or header around them, so two encoded
  // messages joined together read as one message of two values. Here that is 03 0d 00 00 00 for
  // the int32 13, then 00 for null.
  const flutter::StandardMessageCodec& codec = flutter::StandardMessageCodec::GetInstance();
  return Bytes(codec.EncodeMessage(EncodableValue(int32_t{13}))) +
         Bytes(codec.EncodeMessage(EncodableValue()));
}

// The length is given because a constructor that takes only the pointer would stop at the first
// zero and leave an empty string. The first byte marks success, the second is the null result.
const std::string kSuccessWithNull("\x00\x00", 2);
// Error envelope: the code, the message, null details.
const std::string kDragFailed = std::string("\x01\x07\x1c", 3) + "ERROR_DRAG_APP_WINDOW_FAILED" +
                                "\x07\x19" + "Could not drag app window" + std::string(1, '\0');
// Left empty: a Flutter channel says that nobody handled a call by sending a reply of no bytes.
const std::string kNotImplemented;
const std::string kNoLines;
// Each line ends in a newline because ErrorsByCase puts one back after every line it collects.
const std::string kNotAMethodCallLines =
    "Invalid method call; method name is not a string.\n"
    "Unable to construct method call from message on channel bitsdojo/window\n";

// The tables below copy the reply constants while statics are initialized, which runs in order of
// definition within one file. The constants must therefore stay above the tables.
struct ReplyCase {
  const char* name;
  std::string message;
  std::string reply;
  std::string host_errors;  // what the host writes to stderr meanwhile
};

// Calls of one run, in order.
const ReplyCase kWithMainWindow[] = {
    {"dragAppWindow without arguments", Call("dragAppWindow"), kSuccessWithNull, kNoLines},
    {"dragAppWindow with a map", Call("dragAppWindow", EncodableMap{{"x", 1}, {"y", 2.5}}),
     kSuccessWithNull, kNoLines},
    {"dragAppWindow with a string", Call("dragAppWindow", "please"), kSuccessWithNull, kNoLines},
    {"dragAppWindow a second time in a row", Call("dragAppWindow"), kSuccessWithNull, kNoLines},
    {"name in another case", Call("DragAppWindow"), kNotImplemented, kNoLines},
    {"name with a trailing space", Call("dragAppWindow "), kNotImplemented, kNoLines},
    {"a prefix of the name", Call("dragApp"), kNotImplemented, kNoLines},
    {"method name not a string", CallNamedByANumber(), kNotImplemented, kNotAMethodCallLines},
    {"dragAppWindow after all that", Call("dragAppWindow"), kSuccessWithNull, kNoLines},
};

// The drag fails twice in a row here, which shows that one error reply leaves the channel working
// for the next call.
const ReplyCase kWithoutMainWindow[] = {
    {"dragAppWindow without arguments", Call("dragAppWindow"), kDragFailed, kNoLines},
    {"dragAppWindow with a list", Call("dragAppWindow", flutter::EncodableList{1, "two"}),
     kDragFailed, kNoLines},
    {"dragAppWindow a second time in a row", Call("dragAppWindow"), kDragFailed, kNoLines},
    {"another name", Call("DragAppWindow"), kNotImplemented, kNoLines},
};

// What the host wrote to stderr while each case ran, split at the app's
// "@case <index>" markers.
std::vector<std::string> ErrorsByCase(const std::string& err, size_t count) {
  // One entry for each case from the start, so a case that wrote nothing compares equal to
  // kNoLines.
  std::vector<std::string> by_case(count);
  // Null until the first marker, so whatever the host writes while starting up belongs to no case
  // and is dropped.
  std::string* current = nullptr;
  for (const std::string& line : SplitLines(err)) {
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
    // For "@case 3" the number starts at offset 6.
    if (line.rfind("@case ", 0) == 0) {
      const size_t index = std::stoul(line.substr(6));
      // A marker with an index past the table drops the lines after it, up to the next marker,
      // instead of writing outside the vector.
      current = index < count ? &by_case[index] : nullptr;
    } else if (current != nullptr) {
      *current += line + "\n";
    }
  }
  return by_case;
}

// Sends all cases to one process as hex arguments, then compares its replies and its stderr case
// by case. N comes from the array itself, so the table and the expected number of replies can't
// drift apart.
template <size_t N>
void ExpectReplies(const wchar_t* testbed, const wchar_t* program, const ReplyCase (&cases)[N],
                   const char* main_window_expected) {
  std::wstring arguments;
  for (const ReplyCase& c : cases) {
    const std::string hex = HexOf(c.message);
    // Hex digits are plain ASCII, so each char widens to the same wchar_t, and they need no
    // quoting on a command line.
    arguments += L" " + std::wstring(hex.begin(), hex.end());
  }
  const ProcessOutcome outcome = RunProcess(e2e::Testbed(testbed, program), arguments);
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 0u) << outcome.err;
  // Checks that the host really is in the state the table was written for; otherwise every
  // comparison below would mislead.
  ASSERT_EQ(e2e::ReportedOnce(outcome.out, "MAIN_WINDOW"), main_window_expected);

  const std::vector<std::string> replies = e2e::Reported(outcome.out, "REPLY");
  // Must stop the function on a mismatch, since the loop indexes replies up to N.
  ASSERT_EQ(replies.size(), N) << outcome.out;
  const std::vector<std::string> errors = ErrorsByCase(outcome.err, N);
  for (size_t i = 0; i < N; ++i) {
    SCOPED_TRACE(cases[i].name);
    // The index in front ties a reply to its call: the first case with a main window expects "0
    // 0000".
    EXPECT_EQ(replies[i], std::to_string(i) + " " + HexOf(cases[i].reply));
    EXPECT_EQ(errors[i], cases[i].host_errors);
  }
}

TEST(WindowChannel, RepliesWithAMainWindow) {
  ExpectReplies(L"plugins_channel", L"orvat.exe", kWithMainWindow, "1");
}

TEST(WindowChannel, RepliesWithoutAMainWindow) {
  // 3 + 28 + 2 + 25 + 1 bytes: the status byte with the code's tag and length, the code, the
  // message's tag and length, the message, the null. The pieces are joined at run time because
  // inside one literal the E of ERROR would be read as part of the \x1c escape.
  ASSERT_EQ(kDragFailed.size(), 59u);
  ExpectReplies(L"plugins_plain_host", L"plugins_plain_host.exe", kWithoutMainWindow, "0");
}

TEST(WindowChannel, TheDragReplyComesOnlyAfterTheMoveLoopHasEnded) {
  const ProcessOutcome outcome = RunProcess(e2e::Testbed(L"plugins_drag"), L"");
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 0u) << outcome.err;
  // Only a visible window's move loop waits for the button.
  ASSERT_EQ(e2e::ReportedOnce(outcome.out, "VISIBLE"), "1") << outcome.out;
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "REPLY"), HexOf(kSuccessWithNull));

  ASSERT_EQ(e2e::ReportedOnce(outcome.out, "LOOP_SEEN"), "1") << "the move loop never ran";
  EXPECT_EQ(e2e::ReportedOnce(outcome.out, "ANSWERED_WHILE_LOOP_RAN"), "0")
      << "the reply came while the loop still ran";
}

}  // namespace

}  // namespace orvat::test
