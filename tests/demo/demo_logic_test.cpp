// The demo's decisions: what its arguments ask, what it paints, where a press
// drags the window, and what the window channel's replies mean.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <embedding/standard_method_codec.h>

#include "demo_options.h"
#include "demo_text.h"
#include "drag_strip.h"
#include "later_start.h"
#include "method_calls.h"

namespace orvat::test {
namespace {

using namespace orvat::standin::demo;

struct OptionsCase {
  const char* name;
  std::vector<std::string> arguments;
  bool scripted;
  uint32_t hold_ms;
  // Absent when no share pair ends the arguments. Otherwise it is the last argument as given, even
  // if that looks like an option.
  std::optional<std::string> share_payload;
  uint32_t await_later_start_ms = 0;
};

const OptionsCase kOptionsCases[] = {
    {"nothing", {}, false, 0, std::nullopt},
    {"scripted with a hold", {"--scripted", "--hold-ms=1500"}, true, 1500, std::nullopt},
    {"hold that is no number is ignored", {"--hold-ms=12a", "--hold-ms="}, false, 0, std::nullopt},
    {"negative hold is ignored", {"--hold-ms=-5"}, false, 0, std::nullopt},
    {"long hold is cut", {"--hold-ms=999999999"}, false, kMaxHoldMs, std::nullopt},
    {"share pair at the end",
     {"--scripted", "--share", "{\"content\":\"x\"}"},
     true,
     0,
     "{\"content\":\"x\"}"},
    {"typed --share before the appended pair stays an argument",
     {"--share", "--share", "{}"},
     false,
     0,
     "{}"},
    {"a --share not second to last is no share",
     {"--share", "{}", "--scripted"},
     true,
     0,
     std::nullopt},
    {"a lone --share has no payload", {"--share"}, false, 0, std::nullopt},
    {"flags inside the payload are not options", {"--share", "--scripted"}, false, 0, "--scripted"},
    {"a wait for a later start beside a hold",
     {"--scripted", "--await-later-start-ms=2500", "--hold-ms=100"},
     true,
     100,
     std::nullopt,
     2500},
    {"a wait that is no number is ignored", {"--await-later-start-ms=1e3"}, false, 0, std::nullopt},
    {"a long wait is cut",
     {"--await-later-start-ms=999999999"},
     false,
     0,
     std::nullopt,
     kMaxHoldMs},
    {"a wait inside the payload is no option",
     {"--share", "--await-later-start-ms=5"},
     false,
     0,
     "--await-later-start-ms=5"},
};

TEST(DemoOptions, ReadsScriptedHoldAndTheTrailingSharePair) {
  for (const OptionsCase& c : kOptionsCases) {
    SCOPED_TRACE(c.name);
    const DemoOptions options = ParseDemoOptions(c.arguments);
    EXPECT_EQ(options.scripted, c.scripted);
    EXPECT_EQ(options.hold_ms, c.hold_ms);
    EXPECT_EQ(options.share_payload, c.share_payload);
    EXPECT_EQ(options.await_later_start_ms, c.await_later_start_ms);
  }
}

struct WrapCase {
  const char* name;
  std::string text;
  // Counts bytes, not characters. A character wider than the limit still gets a line of its own,
  // so a line can be longer than this: with a limit of 1, two three-byte characters take one line
  // each.
  size_t line_bytes;
  size_t max_lines;
  std::vector<std::string> lines;
};

// Empty text gives no lines, not one empty line. The ellipsis takes its three bytes out of the
// last line's limit: "aaaabbbbcccc" at 4 bytes and 2 lines leaves 4 - 3 = 1 byte, hence "b...".
// Literals are split where an f or b follows an escape, because that letter would otherwise be
// read as one more hex digit.
const WrapCase kWrapCases[] = {
    {"empty", "", 8, 3, {}},
    {"fits", "abcdefgh", 8, 3, {"abcdefgh"}},
    {"even split", "abcdefghij", 5, 3, {"abcde", "fghij"}},
    // "é" is two bytes: a cut between them would leave invalid UTF-8.
    {"never inside a character",
     "abcd\xc3\xa9"
     "f",
     5,
     3,
     {"abcd",
      "\xc3\xa9"
      "f"}},
    {"four-byte character",
     "a\xf0\x9f\x98\x80"
     "b",
     4,
     3,
     {"a", "\xf0\x9f\x98\x80", "b"}},
    {"rest left out behind an ellipsis", "aaaabbbbcccc", 4, 2, {"aaaa", "b..."}},
    {"ellipsis does not split a character", "aaaa\xc3\xa9\xc3\xa9zz", 6, 1, {"aaa..."}},
    {"tiny lines still take every character",
     "\xe6\x97\xa5\xe6\x9c\xac",
     1,
     5,
     {"\xe6\x97\xa5", "\xe6\x9c\xac"}},
};

TEST(DemoText, WrapsOnCharacterBoundariesAndMarksWhatIsLeftOut) {
  for (const WrapCase& c : kWrapCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WrapUtf8(c.text, c.line_bytes, c.max_lines), c.lines);
  }
}

struct TextCase {
  const char* name;
  DemoContent content;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

// The arguments are numbered from arg0, so a row can tell which were shown: kMaxArgumentsShown + 3
// is 11 in the table, which makes the cap 8, arg7 the last one shown and arg8 one that must be
// absent.
DemoContent WithArguments(size_t count) {
  DemoContent content;
  for (size_t i = 0; i < count; ++i) content.arguments.push_back("arg" + std::to_string(i));
  return content;
}

DemoContent WithShare(std::string payload) {
  DemoContent content;
  // Copies the payload before the next line moves it; the other way round the arguments would get
  // a moved-from string. As the payload is among the arguments too, a row's absent pieces must be
  // missing from that list as well.
  content.arguments = {"--share", payload};
  content.share_payload = std::move(payload);
  return content;
}

DemoContent WithWindow() {
  DemoContent content;
  // 144 DPI is 144 / 96 = 150 %, the scale the row expects beside the DPI.
  content.window = WindowFacts{750, 900, 734, 861, 144};
  content.status = "Last drag: success.";
  return content;
}

const TextCase kTextCases[] = {
    {"no arguments, no share",
     DemoContent{},
     {"Orvat demo", "Entry arguments (0):", "No share"},
     {"Window:", "Share payload"}},
    {"every argument up to the cap, then a count",
     WithArguments(kMaxArgumentsShown + 3),
     {"Entry arguments (11):", "    arg0\n", "    arg7\n", "... and 3 more"},
     {"arg8"}},
    {"empty argument shows as such",
     DemoContent{{""}, std::nullopt, std::nullopt, ""},
     {"    (empty)\n"},
     {}},
    {"shared text as a person reads it",
     WithShare("{\"content\":\"caf\xc3\xa9 \\u00e9\\ud83d\\ude00\"}"),
     {"Received a share:\n    Text: caf\xc3\xa9 \xc3\xa9\xf0\x9f\x98\x80\n"},
     {"No share", "Share payload", "Files"}},
    {"a link and the files one per line, a missing path said so",
     WithShare("{\"content\":\"https://example.com/a\",\"attachments\":[{\"type\":3,"
               "\"path\":\"C:\\\\a.txt\"},{\"type\":3,\"path\":\"\"}]}"),
     {"    Link: https://example.com/a\n", "    Files (2):\n      C:\\a.txt\n      (no path)\n"},
     {"Text:", "Share payload"}},
    {"files past the cap are counted",
     WithShare("{\"attachments\":[" +
               std::string("{\"type\":3,\"path\":\"f\"},{\"type\":3,\"path\":\"f\"},"
                           "{\"type\":3,\"path\":\"f\"},{\"type\":3,\"path\":\"f\"},"
                           "{\"type\":3,\"path\":\"f\"},{\"type\":3,\"path\":\"f\"},"
                           "{\"type\":3,\"path\":\"f\"}]}")),
     {"    Files (7):\n", "      ... and 1 more\n"},
     {"Text:", "Link:"}},
    {"an empty share says so", WithShare("{}"), {"Received a share:\n    nothing"}, {"Files"}},
    {"a payload that is not the document shows raw",
     WithShare("{\"content\":\"unterminated}"),
     {"Share payload (25 bytes):", "    {\"content\":\"unterminated}\n"},
     {"Received a share"}},
    {"long payload is cut",
     WithShare(std::string(1000, 'x')),
     {"Share payload (1000 bytes):", "...\n"},
     {std::string(kLineBytes + 1, 'x')}},
    {"window size and DPI with the scale",
     WithWindow(),
     {"Window: 750 x 900 px, view 734 x 861 px", "DPI: 144 (150 %)", "Last drag: success."},
     {}},
};

TEST(DemoText, ShowsArgumentsShareAndWindow) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    const std::string text = ComposeDemoText(c.content);
    for (const std::string& part : c.present) {
      EXPECT_NE(text.find(part), std::string::npos) << "missing \"" << part << "\" in\n" << text;
    }
    for (const std::string& part : c.absent) {
      EXPECT_EQ(text.find(part), std::string::npos) << "unexpected \"" << part << "\" in\n" << text;
    }
  }
}

TEST(DragStrip, IsTheTopFortyLogicalPixelsAtTheWindowsDpi) {
  struct Case {
    int32_t y;
    uint32_t dpi;
    bool inside;
  };
  // The strip ends at 40 * dpi / 96 physical pixels, and that row is already outside: 60 at 144
  // DPI, 50 at 120. A negative y is outside too.
  const Case cases[] = {
      {-1, 96, false}, {0, 96, true},    {39, 96, true},  {40, 96, false},
      {59, 144, true}, {60, 144, false}, {49, 120, true}, {50, 120, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInDragStrip(c.y, c.dpi), c.inside) << "y " << c.y << " at " << c.dpi << " DPI";
  }
}

// Built from the range, so zero bytes are kept; an envelope such as 00 00 would be empty as a C
// string.
std::string Bytes(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(MethodCalls, ACallWithoutArgumentsIsTheMethodWithNullArguments) {
  const std::string call = EncodeCallWithoutArguments("dragAppWindow");
  const std::unique_ptr<flutter::MethodCall> decoded =
      flutter::StandardMethodCodec::GetInstance().DecodeMethodCall(
          reinterpret_cast<const uint8_t*>(call.data()), call.size());
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->method_name(), "dragAppWindow");
  ASSERT_NE(decoded->arguments(), nullptr);
  EXPECT_TRUE(decoded->arguments()->IsNull());
}

TEST(WindowChannel, RepliesMeanWhatTheHostAnswered) {
  const flutter::StandardMethodCodec& codec = flutter::StandardMethodCodec::GetInstance();
  const std::string success = Bytes(codec.EncodeSuccessEnvelope());
  const std::string error =
      Bytes(codec.EncodeErrorEnvelope("ERROR_DRAG_APP_WINDOW_FAILED", "Could not drag app window"));
  struct Case {
    const char* name;
    std::string reply;
    CallReply meaning;
  };
  // An empty reply and a broken one both fail to decode as an envelope yet mean different things,
  // so ReadCallReply has to tell them apart. The last row is a good envelope with one byte too
  // many.
  const Case cases[] = {
      {"success with null", success, CallReply::kSuccess},
      {"the plugin's error", error, CallReply::kError},
      {"empty: not implemented", "", CallReply::kNotImplemented},
      {"no envelope", std::string("\x07", 1), CallReply::kUnreadable},
      {"envelope with bytes after it", success + "x", CallReply::kUnreadable},
  };
  // The length 2 is needed: without it the literal would end at its first zero and compare as
  // empty, which is the reply for "not implemented".
  ASSERT_EQ(success, std::string("\x00\x00", 2));
  for (const Case& c : cases) {
    EXPECT_EQ(ReadCallReply(c.reply), c.meaning) << c.name;
  }
}

// A "started" call is taken only as the host makes it: the method, and a
// map of the arguments, a list of strings, and the working directory, a
// string, and nothing else, which is read as data.
TEST(MethodCalls, AStartedCallIsTakenOnlyAsTheHostMakesIt) {
  const flutter::StandardMethodCodec& codec = flutter::StandardMethodCodec::GetInstance();
  using flutter::EncodableList;
  using flutter::EncodableMap;
  using flutter::EncodableValue;
  const auto call = [&codec](const std::string& method, EncodableValue arguments) {
    return Bytes(codec.EncodeMethodCall(
        flutter::MethodCall(method, std::make_unique<EncodableValue>(arguments))));
  };
  const EncodableList strings = {EncodableValue(std::string("later")),
                                 EncodableValue(std::string("caf\xc3\xa9"))};
  const auto started = [](EncodableValue list, EncodableValue directory) {
    return EncodableValue(EncodableMap{{EncodableValue("arguments"), list},
                                       {EncodableValue("workingDirectory"), directory}});
  };
  const EncodableValue directory(std::string("C:\\Users\\Zo\xc3\xab"));
  struct Case {
    const char* name;
    std::string message;
    std::optional<LaterStartCall> later;
  };
  const Case cases[] = {
      {"a list of strings and a directory",
       call("started", started(EncodableValue(strings), directory)),
       LaterStartCall{{"later", "caf\xc3\xa9"}, "C:\\Users\\Zo\xc3\xab"}},
      {"an empty list", call("started", started(EncodableValue(EncodableList{}), directory)),
       LaterStartCall{{}, "C:\\Users\\Zo\xc3\xab"}},
      {"another method", call("listen", started(EncodableValue(strings), directory)), std::nullopt},
      {"the bare list of before", call("started", EncodableValue(strings)), std::nullopt},
      {"a directory that is no string",
       call("started", started(EncodableValue(strings), EncodableValue(int32_t{7}))), std::nullopt},
      {"no directory",
       call("started", EncodableValue(EncodableMap{{EncodableValue("arguments"), strings}})),
       std::nullopt},
      {"a third entry",
       call("started", EncodableValue(EncodableMap{{EncodableValue("arguments"), strings},
                                                   {EncodableValue("workingDirectory"), directory},
                                                   {EncodableValue("more"), directory}})),
       std::nullopt},
      {"null arguments", EncodeCallWithoutArguments("started"), std::nullopt},
      {"a number in the list",
       call("started", started(EncodableValue(EncodableList{EncodableValue(std::string("later")),
                                                            EncodableValue(int32_t{7})}),
                               directory)),
       std::nullopt},
      {"no call at all", std::string("\x07", 1), std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLaterStartCall(c.message, "started"), c.later) << c.name;
  }
  EXPECT_EQ(ReadCallReply(EncodeSuccessReply()), CallReply::kSuccess);
}

// Each later start replaces what the page shows: its arguments, and its
// share or none, never the one shown before.
TEST(LaterStart, ThePageShowsTheLatestStartAndItsShare) {
  DemoContent content;
  content.arguments = {"--scripted", "--share", "{\"content\":\"the first start's\"}"};
  content.share_payload = "{\"content\":\"the first start's\"}";

  TakeLaterStart(content, {{"again", "--share", "{\"content\":\"https://example.com/a\"}"},
                           "C:\\Users\\Zo\xc3\xab\\Notes"});
  std::string text = ComposeDemoText(content);
  EXPECT_EQ(content.later_starts, 1u);
  EXPECT_NE(text.find("Later start 1 handed over its arguments (3):\n    again\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Received a share:\n    Link: https://example.com/a\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Its working directory:\n    C:\\Users\\Zo\xc3\xab\\Notes\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Entry arguments"), std::string::npos) << text;
  EXPECT_EQ(text.find("the first start's"), std::string::npos) << text;

  TakeLaterStart(content, {{"plain", "--share"}, "D:\\"});
  text = ComposeDemoText(content);
  EXPECT_NE(text.find("Later start 2 handed over its arguments (2):"), std::string::npos) << text;
  EXPECT_NE(text.find("No share"), std::string::npos) << text;
  EXPECT_EQ(text.find("example.com"), std::string::npos) << text;
}

}  // namespace
}  // namespace orvat::test
