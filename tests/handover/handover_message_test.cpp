// The handover message: what a later start sends the running window. Every
// refusal is a message that would otherwise reach the app.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "embedding/standard_method_codec.h"
#include "handover/handover_message.h"
#include "handover/started_call.h"

namespace orvat::test {

namespace {

using Bytes = std::vector<uint8_t>;

// Least significant byte first: Word(0x1234) gives 34 12 00 00. The shifts fix this order whatever
// the byte order of the machine running the test.
Bytes Word(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// A message put together by hand, not by the encoder under test.
Bytes Message(std::initializer_list<Bytes> parts) {
  Bytes bytes;
  // Parts are joined as they are, with no length or separator added, so each test writes its own
  // counts and length words and can make them disagree with the bytes that follow.
  for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// The bytes alone, with neither a length word nor a terminating NUL.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// These constants are initialised from top to bottom, and kStart and kHeader read the ones above
// them, so their order must stay.
const Bytes kMagic = Text("ORVH");
// The decoder test below uses 0, 1 and 3 as refused versions. Raising this number means changing
// those cases too.
const Bytes kVersion = Word(2);
constexpr uint32_t kSender = 0x1234;
// Twelve characters but 13 bytes, since the last letter takes two bytes in UTF-8. A length counted
// in characters would therefore show up as a mismatch.
const std::string kDirectory = "C:\\Users\\Zo\xc3\xab";
// What every message below starts with, up to its working directory.
const Bytes kStart = Message({kMagic, kVersion, Word(kSender)});
// ... and up to its argument count.
const Bytes kHeader = Message({kStart, Word(static_cast<uint32_t>(kDirectory.size())),
                               Bytes(kDirectory.begin(), kDirectory.end())});

// The arguments of a message that decodes, from the expected sender and
// directory.
std::optional<std::vector<std::string>> Decode(const Bytes& bytes) {
  const std::optional<Handover> handover = DecodeHandover(bytes.data(), bytes.size());
  // A refusal returns before the expectations below, so the refusal tests can use this helper
  // without setting off sender or directory failures.
  if (!handover) return std::nullopt;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and won't compile in a
  // function that returns one.
  EXPECT_EQ(handover->sender_process_id, kSender);
  EXPECT_EQ(handover->working_directory, kDirectory);
  return handover->arguments;
}

// The default directory is the one Decode expects. A message encoded with another directory can't
// go through that helper.
std::optional<Bytes> Encode(const std::vector<std::string>& arguments,
                            const std::string& directory = kDirectory) {
  return EncodeHandover({kSender, directory, arguments});
}

TEST(HandoverMessage, EncodesTheLayoutByteForByte) {
  const std::optional<Bytes> encoded = Encode({"a", "", "\xc3\xa9t\xc3\xa9"});
  ASSERT_TRUE(encoded);
  // Compared with hand-built bytes because a mistake shared by encoder and decoder would still
  // survive a round trip. The last argument is three characters and five bytes, hence Word(5).
  EXPECT_EQ(*encoded, Message({kStart, Word(13), Text("C:\\Users\\Zo\xc3\xab"), Word(3), Word(1),
                               Text("a"), Word(0), Word(5), Text("\xc3\xa9t\xc3\xa9")}));
  // The smallest message is 20 bytes: 12 up to the sender, then a zero directory length and a zero
  // count. An empty optional equals no Bytes value, so a refusal fails here too.
  EXPECT_EQ(Encode({}, ""), Message({kStart, Word(0), Word(0)})) << "no directory, no arguments";
}

TEST(HandoverMessage, RoundTripsWhatAStartCanHandOver) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"no arguments", {}},
      {"one empty argument", {""}},
      {"a share", {"first", "--share", "{\"content\":\"https://example.com/a?b=c d\"}"}},
      {"every length of UTF-8 sequence",
       {"\x7f", "\xc2\x80\xdf\xbf", "\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf",
        "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"}},
      {"an argument of 1 MiB", {std::string(1 << 20, 'x')}},
  };
  // The UTF-8 case holds the code points where the sequence length changes, such as U+07FF and
  // U+0800, both neighbours of the surrogate gap, U+D7FF and U+E000, and the last one, U+10FFFF.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Bytes> encoded = Encode(c.arguments);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(Decode(*encoded), c.arguments);
  }
}

// The share of 100,000 long paths that the limit is sized for.
TEST(HandoverMessage, AShareOfAHundredThousandFilesFitsTheLimit) {
  std::string payload = "{\"attachments\":[";
  const std::string path(200, 'p');
  // Each entry is 225 bytes: 22 before the repeated letters, 200 of them and 3 after. The whole
  // payload comes to 22,500,017 bytes.
  for (int i = 0; i < 100000; ++i) payload += "{\"type\":3,\"path\":\"C:\\\\" + path + "\"},";
  // Turns the comma after the last entry into the closing bracket. With no entries it would
  // overwrite the opening bracket instead.
  payload.back() = ']';
  payload += "}";
  const std::vector<std::string> arguments = {"--share", payload};
  const std::optional<Bytes> encoded = Encode(arguments);
  ASSERT_TRUE(encoded);
  EXPECT_EQ(Decode(*encoded), arguments);
}

TEST(HandoverMessage, EncoderRefusesWhatCouldNotBeDecoded) {
  // Header up to the argument count, the count, then one length word per
  // argument.
  const size_t room = kHandoverMessageLimit - kHeader.size() - 4 - 4;
  // In the third case the text is three bytes short of room, but the second argument's length word
  // adds four, so the total is one byte over. The string with a NUL needs its explicit length, or
  // it would end at "a".
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    bool encodes;
  } cases[] = {
      {"exactly at the limit", {std::string(room, 'x')}, true},
      {"one byte over the limit", {std::string(room + 1, 'x')}, false},
      {"over the limit only with the second length word", {std::string(room - 3, 'x'), ""}, false},
      {"invalid UTF-8", {"ok", "\xff"}, false},
      {"a NUL inside", {std::string("a\0b", 3)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encode(c.arguments).has_value(), c.encodes);
  }
  EXPECT_FALSE(Encode({"ok"}, "C:\\\xff").has_value()) << "a directory of invalid UTF-8";
  EXPECT_FALSE(Encode({"ok"}, std::string("C:\0", 3)).has_value()) << "a directory with a NUL";
}

TEST(HandoverMessage, DecoderRefusesAnythingButOneExactMessage) {
  const Bytes one_argument = Message({kHeader, Word(1), Word(2), Text("ok")});
  // The unchanged message must decode first. Otherwise the cases derived from it could be refused
  // for some unrelated reason.
  ASSERT_EQ(Decode(one_argument), std::vector<std::string>{"ok"});
  // Cases with a wrong magic or version are otherwise complete, with an empty directory and no
  // arguments. For the length of four billion, the text would start at offset 37, and adding
  // 0xFFFFFFFF in 32 bits would wrap to 36, which looks in range. The last case splits a valid
  // two-byte character over two arguments: each must be valid UTF-8 by itself.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"nothing", {}},
      {"the magic alone", kMagic},
      {"a foreign magic", Message({Text("ORVX"), kVersion, Word(kSender), Word(0), Word(0)})},
      {"magic in another case", Message({Text("orvh"), kVersion, Word(kSender), Word(0), Word(0)})},
      {"the first version, without a directory",
       Message({kMagic, Word(1), Word(kSender), Word(0)})},
      {"another version", Message({kMagic, Word(3), Word(kSender), Word(0), Word(0)})},
      {"version 0", Message({kMagic, Word(0), Word(kSender), Word(0), Word(0)})},
      {"no directory length", kStart},
      {"a directory past the end", Message({kStart, Word(40), Text("C:\\"), Word(0)})},
      {"a directory of invalid UTF-8", Message({kStart, Word(3), {'C', ':', 0xFF}, Word(0)})},
      {"a directory with a NUL", Message({kStart, Word(3), {'C', ':', 0}, Word(0)})},
      {"no count", kHeader},
      {"a trailing byte", Message({one_argument, {0}})},
      {"truncated in the bytes", Bytes(one_argument.begin(), one_argument.end() - 1)},
      {"truncated in a length word", Message({kHeader, Word(1), {2, 0}})},
      {"a count the bytes cannot hold", Message({kHeader, Word(2), Word(0)})},
      {"a count of four billion", Message({kHeader, Word(0xFFFFFFFF), Word(0)})},
      {"a length past the end", Message({kHeader, Word(1), Word(3), Text("ok")})},
      {"a length of four billion", Message({kHeader, Word(1), Word(0xFFFFFFFF)})},
      {"a NUL", Message({kHeader, Word(1), Word(3), {'a', 0, 'b'}})},
      {"a lone continuation byte", Message({kHeader, Word(1), Word(1), {0x80}})},
      {"an overlong slash", Message({kHeader, Word(1), Word(2), {0xC0, 0xAF}})},
      {"an overlong three-byte form", Message({kHeader, Word(1), Word(3), {0xE0, 0x80, 0xAF}})},
      {"a surrogate", Message({kHeader, Word(1), Word(3), {0xED, 0xA0, 0x80}})},
      {"past U+10FFFF", Message({kHeader, Word(1), Word(4), {0xF4, 0x90, 0x80, 0x80}})},
      {"a five-byte lead", Message({kHeader, Word(1), Word(1), {0xF8}})},
      {"a sequence cut by the argument's end",
       Message({kHeader, Word(2), Word(1), {0xC3}, Word(1), {0xA9}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Decode(c.bytes).has_value());
  }
  // Called directly because the helper takes pointer and size from one vector. Here the size
  // claims 16 bytes that the null pointer doesn't have.
  EXPECT_FALSE(DecodeHandover(nullptr, 16).has_value()) << "no bytes at all";
}

TEST(HandoverMessage, DecoderRefusesMoreThanTheLimitUnread) {
  // Well-formed, one byte too long: the size alone refuses it.
  const size_t room = kHandoverMessageLimit - kHeader.size() - 4 - 4 + 1;
  Bytes bytes = Message({kHeader, Word(1), Word(static_cast<uint32_t>(room))});
  // The fixed part is kHeader.size() + 8 bytes, so adding room bytes makes the total exactly
  // kHandoverMessageLimit + 1, with a length word that agrees.
  bytes.resize(bytes.size() + room, 'x');
  EXPECT_FALSE(Decode(bytes).has_value());
  // Dropping a byte brings the total to the limit, and the length word must shrink with it or it
  // would point past the end. Rewriting its low byte alone is enough only while the low byte of
  // room isn't zero, as the subtraction would otherwise borrow from the next byte.
  bytes.pop_back();
  // The low byte of the length.
  bytes[kHeader.size() + 4] = static_cast<uint8_t>(room - 1);
  EXPECT_EQ(Decode(bytes).has_value(), true) << "the same message at the limit";
}

// A command line cannot hold more arguments than the limit: a message with
// more is neither made nor taken, whatever its size.
TEST(HandoverMessage, NoMoreArgumentsThanACommandLineCanHold) {
  // Empty arguments cost only their four-byte length words, which keeps the message as small as
  // this count allows.
  const std::vector<std::string> most(kHandoverArgumentLimit);
  const std::optional<Bytes> at_the_limit = Encode(most);
  ASSERT_TRUE(at_the_limit);
  EXPECT_EQ(Decode(*at_the_limit), most);
  EXPECT_FALSE(Encode(std::vector<std::string>(kHandoverArgumentLimit + 1)).has_value());
  Bytes one_more = Message({kHeader, Word(static_cast<uint32_t>(kHandoverArgumentLimit + 1))});
  // Built by hand, since the encoder refuses this count. Every four zero bytes are the length word
  // of one empty argument, so the lengths match the count and only the count is too high.
  one_more.resize(one_more.size() + 4 * (kHandoverArgumentLimit + 1), 0);
  EXPECT_FALSE(Decode(one_more).has_value());
}

// The window's "started" call, made straight from the message, is the very
// call the standard codec makes of the same map: the size fields at each
// of their widths for the texts, and at the two a list of at most
// kHandoverArgumentLimit entries can take.
TEST(StartedCall, IsTheStandardCodecsCallOfTheSameMap) {
  // The codec writes a size below 254 in one byte, up to 0xFFFF in three and above that in five.
  // So 253 and 254, then 0xFFFF and 0x10000, sit on either side of each change.
  const struct {
    const char* name;
    std::string directory;
    std::vector<std::string> arguments;
  } cases[] = {
      {"nothing", "", {}},
      {"a share", "C:\\Users\\Zo\xc3\xab", {"later", "--share", "{\"content\":\"caf\xc3\xa9\"}"}},
      {"empty arguments", "D:\\", {"", ""}},
      {"texts at each size field's edges",
       std::string(253, 'd'),
       {std::string(254, 'a'), std::string(0xFFFF, 'b'), std::string(0x10000, 'c')}},
      {"a list of 253 entries", "C:\\", std::vector<std::string>(253, "x")},
      {"a list of 254 entries", "C:\\", std::vector<std::string>(254, "x")},
  };
  const flutter::StandardMethodCodec& codec = flutter::StandardMethodCodec::GetInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Bytes> message = Encode(c.arguments, c.directory);
    ASSERT_TRUE(message);
    const std::optional<HandoverReading> reading = ReadHandover(message->data(), message->size());
    ASSERT_TRUE(reading);
    const std::optional<EncodedCall> call = EncodeStartedCall(*reading);
    ASSERT_TRUE(call);
    flutter::EncodableList list;
    for (const std::string& argument : c.arguments) list.emplace_back(argument);
    // EncodableMap is sorted by key, so "arguments" is written before "workingDirectory" however
    // the entries are listed here. The call made from the message must use that same order to
    // match.
    const std::vector<uint8_t> expected = codec.EncodeMethodCall(flutter::MethodCall(
        "started",
        std::make_unique<flutter::EncodableValue>(flutter::EncodableMap{
            {flutter::EncodableValue("arguments"), flutter::EncodableValue(list)},
            {flutter::EncodableValue("workingDirectory"), flutter::EncodableValue(c.directory)}})));
    // The call holds a pointer and a separate size. Copying that range into a vector makes the
    // comparison cover the length as well as the content.
    EXPECT_EQ(Bytes(call->bytes.get(), call->bytes.get() + call->size), expected);
  }
}

}  // namespace

}  // namespace orvat::test
