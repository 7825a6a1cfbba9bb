/*
 * Holds the standard method codec to hand-written bytes, for method calls and for reply envelopes,
 * in both directions. CallCases and EnvelopeCases supply the valid messages, and both the
 * round-trip tests and the truncation tests run over them, so a new row gets both checks.
 * Malformed input has its own tables and must decode to a null pointer for a call and to an empty
 * optional for an envelope. Decoding a call is also watched through what it writes to cerr.
 */
#include <embedding/standard_method_codec.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hex.h"
#include "stream_capture.h"

namespace orvat::test {
namespace {

// The client wrapper and its codec keep the namespace their callers expect.
using namespace flutter;

const StandardMethodCodec& Codec() { return StandardMethodCodec::GetInstance(); }

// Tag 07, length 0d (13), then the thirteen letters of dragAppWindow. The arguments value is not
// part of it, so users append " 00", a null, to get a whole call.
constexpr char kDragAppWindowHex[] = "07 0d 64 72 61 67 41 70 70 57 69 6e 64 6f 77";
constexpr char kMethodNameNotStringLine[] = "Invalid method call; method name is not a string.\n";

struct CallCase {
  const char* name;
  std::string method;
  EncodableValue arguments;
  std::string bytes;
};

std::vector<CallCase> CallCases() {
  return {
      {"no arguments", "dragAppWindow", EncodableValue(), std::string(kDragAppWindowHex) + " 00"},
      {"list arguments", "m", EncodableValue(EncodableList{EncodableValue(5)}),
       "07 01 6d 0c 01 03 05 00 00 00"},
      // Padding counts from the name's tag, the message's first byte.
      {"float64 arguments", "m", EncodableValue(1.5),
       "07 01 6d 06 00 00 00 00 | 00 00 00 00 00 00 f8 3f"},
  };
}

TEST(StandardMethodCodec, EncodesAndDecodesMethodCalls) {
  for (const CallCase& c : CallCases()) {
    SCOPED_TRACE(c.name);
    const MethodCall call(c.method, std::make_unique<EncodableValue>(c.arguments));
    EXPECT_EQ(HexOf(Codec().EncodeMethodCall(call), kHexDump),
              HexOf(ByteVectorOfHex(c.bytes), kHexDump));

    CerrCapture cerr;
    // Decodes the written bytes, not the encoder's output, so a mistake shared by encoder and
    // decoder cannot cancel out.
    const auto decoded = Codec().DecodeMethodCall(ByteVectorOfHex(c.bytes));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->method_name(), c.method);
    // A call without arguments decodes to a pointer to a null value, not to a null pointer.
    ASSERT_NE(decoded->arguments(), nullptr);
    EXPECT_EQ(*decoded->arguments(), c.arguments);
    EXPECT_EQ(cerr.text(), "");
  }
}

// A null pointer and an explicit null value encode to the same bytes, so the difference is lost
// once a call is sent.
TEST(StandardMethodCodec, EncodesMissingArgumentsAsNull) {
  const MethodCall call("dragAppWindow", nullptr);
  EXPECT_EQ(call.arguments(), nullptr);
  EXPECT_EQ(HexOf(Codec().EncodeMethodCall(call), kHexDump),
            HexOf(ByteVectorOfHex(std::string(kDragAppWindowHex) + " 00"), kHexDump));
}

// Only a first value that decodes but is no string gets the line; the channel
// that asked adds its own line after it.
TEST(StandardMethodCodec, RejectsMalformedCallsAndReportsANonStringName) {
  struct Case {
    const char* name;
    const char* bytes;
    const char* cerr;
  };
  // The name is judged before the arguments are read: an int32 name gets the line even when the
  // arguments are missing or garbage. In "07 05 61" the length promises five bytes and one
  // follows, so no name decodes and the line stays out.
  const Case cases[] = {
      {"int32 name", "03 01 00 00 00 00", kMethodNameNotStringLine},
      {"null name", "00 00", kMethodNameNotStringLine},
      {"list name", "0c 01 07 01 6d 00", kMethodNameNotStringLine},
      {"int32 name, arguments missing", "03 01 00 00 00", kMethodNameNotStringLine},
      {"int32 name, garbage arguments", "03 01 00 00 00 ff", kMethodNameNotStringLine},
      {"empty message", "", ""},
      {"unknown tag", "ff", ""},
      {"truncated name", "07 05 61", ""},
      {"arguments missing", "07 01 61", ""},
      {"garbage arguments", "07 01 61 ff", ""},
      {"trailing bytes", "07 01 61 00 00", ""},
  };
  for (const Case& c : cases) {
    CerrCapture cerr;
    EXPECT_EQ(Codec().DecodeMethodCall(ByteVectorOfHex(c.bytes)), nullptr) << c.name;
    EXPECT_EQ(cerr.text(), c.cerr) << c.name;
  }
}

TEST(StandardMethodCodec, RejectsEveryTruncationOfAValidCall) {
  for (const CallCase& c : CallCases()) {
    const std::vector<uint8_t> bytes = ByteVectorOfHex(c.bytes);
    // Stops one short of the full length, which is the valid call. The float64 row has 16 bytes (4
    // up to its tag, 4 of padding, 8 for the number), so it is cut to 0 through 15.
    for (size_t length = 0; length < bytes.size(); ++length) {
      CerrCapture cerr;
      // The cut bytes still lie in the buffer behind the given length, so a decoder that ignored
      // the length would read the whole call and fail here.
      EXPECT_EQ(Codec().DecodeMethodCall(bytes.data(), length), nullptr)
          << c.name << " cut to " << length << " bytes";
      EXPECT_EQ(cerr.text(), "") << c.name << " cut to " << length << " bytes";
    }
  }
}

struct EnvelopeCase {
  const char* name;
  std::vector<uint8_t> encoded;
  const char* bytes;
  MethodEnvelope decoded;
};

MethodEnvelope Success(EncodableValue result) {
  MethodEnvelope envelope;
  envelope.success = true;
  envelope.result = std::move(result);
  return envelope;
}

// success is left unset, so the expected value relies on MethodEnvelope starting out as a failure.
MethodEnvelope Error(std::string code, std::string message, EncodableValue details) {
  MethodEnvelope envelope;
  envelope.code = std::move(code);
  envelope.message = std::move(message);
  envelope.details = std::move(details);
  return envelope;
}

std::vector<EnvelopeCase> EnvelopeCases() {
  const EncodableValue five(5);
  const EncodableValue half(0.5);
  const EncodableValue ints(std::vector<int32_t>{1});
  // In the last row the int32 list's tag and count end at byte 8, already a multiple of four, so
  // its element follows without padding.
  return {
      {"success with null", Codec().EncodeSuccessEnvelope(), "00 00", Success(EncodableValue())},
      {"success with int32", Codec().EncodeSuccessEnvelope(&five), "00 03 05 00 00 00",
       Success(five)},
      // Padding counts from the envelope's first byte.
      {"success with float64", Codec().EncodeSuccessEnvelope(&half),
       "00 06 00 00 00 00 00 00 | 00 00 00 00 00 00 e0 3f", Success(half)},
      {"drag failure",
       Codec().EncodeErrorEnvelope("ERROR_DRAG_APP_WINDOW_FAILED", "Could not drag app window"),
       "01"
       " 07 1c 45 52 52 4f 52 5f 44 52 41 47 5f 41 50 50 5f 57 49 4e 44 4f 57"
       " 5f 46 41 49 4c 45 44"
       " 07 19 43 6f 75 6c 64 20 6e 6f 74 20 64 72 61 67 20 61 70 70 20 77 69"
       " 6e 64 6f 77"
       " 00",
       Error("ERROR_DRAG_APP_WINDOW_FAILED", "Could not drag app window", EncodableValue())},
      {"error with details", Codec().EncodeErrorEnvelope("c", "", &ints),
       "01 07 01 63 07 00 09 01 | 01 00 00 00", Error("c", "", ints)},
  };
}

void ExpectSameEnvelope(const MethodEnvelope& actual, const MethodEnvelope& expected) {
  EXPECT_EQ(actual.success, expected.success);
  EXPECT_EQ(actual.result, expected.result);
  EXPECT_EQ(actual.code, expected.code);
  EXPECT_EQ(actual.message, expected.message);
  EXPECT_EQ(actual.details, expected.details);
}

TEST(StandardMethodCodec, EncodesAndDecodesEnvelopes) {
  for (const EnvelopeCase& c : EnvelopeCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HexOf(c.encoded, kHexDump), HexOf(ByteVectorOfHex(c.bytes), kHexDump));
    const auto decoded = Codec().DecodeEnvelope(ByteVectorOfHex(c.bytes));
    ASSERT_TRUE(decoded.has_value());
    ExpectSameEnvelope(*decoded, c.decoded);
  }
}

TEST(StandardMethodCodec, DragFailureEnvelopeIsFiftyNineBytes) {
  // 1 for the kind, 2 + 28 for the code, 2 + 25 for the message and 1 for the null details make
  // 59.
  EXPECT_EQ(Codec()
                .EncodeErrorEnvelope("ERROR_DRAG_APP_WINDOW_FAILED", "Could not drag app window")
                .size(),
            59u);
}

// The Dart side sends an error without a message as a null message.
TEST(StandardMethodCodec, DecodesAnErrorWithANullMessage) {
  // The 00 after the code "c" stands where a message string would. It must come out as an empty
  // string, just like a message sent empty.
  const auto decoded = Codec().DecodeEnvelope(ByteVectorOfHex("01 07 01 63 00 00"));
  ASSERT_TRUE(decoded.has_value());
  ExpectSameEnvelope(*decoded, Error("c", "", EncodableValue()));
}

TEST(StandardMethodCodec, RejectsMalformedEnvelopes) {
  struct Case {
    const char* name;
    const char* bytes;
  };
  // A null code is refused though a null message is accepted. An empty message gives no envelope
  // either, so a caller that wants to tell "not implemented" from unreadable bytes has to check
  // for emptiness itself.
  const Case cases[] = {
      {"not implemented (empty)", ""},
      {"unknown kind", "02 00"},
      {"success without a result", "00"},
      {"success with two results", "00 00 00"},
      {"error code not a string", "01 03 01 00 00 00 07 00 00"},
      {"error code null", "01 00 07 00 00"},
      {"error message not a string", "01 07 01 63 01 00"},
      {"error without details", "01 07 01 63 07 00"},
      {"error with trailing bytes", "01 07 01 63 07 00 00 00"},
      {"garbage result", "00 ff"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Codec().DecodeEnvelope(ByteVectorOfHex(c.bytes)).has_value()) << c.name;
  }
}

TEST(StandardMethodCodec, RejectsEveryTruncationOfAValidEnvelope) {
  for (const EnvelopeCase& c : EnvelopeCases()) {
    for (size_t length = 0; length < c.encoded.size(); ++length) {
      EXPECT_FALSE(Codec().DecodeEnvelope(c.encoded.data(), length).has_value())
          << c.name << " cut to " << length << " bytes";
    }
  }
}

}  // namespace
}  // namespace orvat::test
