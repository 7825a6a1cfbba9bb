/*
 * Pins the codec's binary format to hand-written bytes and checks what the decoder refuses. The
 * case tables pair a value with its encoding; ExpectEncodesBothWays runs them in both directions,
 * and the truncation and trailing-byte tests reuse them as valid messages to damage. Other tests
 * compute the layout for alignment and size boundaries, or feed bytes that are only decoded.
 * Throughout, a null pointer from DecodeMessage means a rejected message, while a decoded null is
 * a pointer to a null value.
 */
#include <embedding/standard_message_codec.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hex.h"

namespace orvat::test {
namespace {

// The client wrapper and its codec keep the namespace their callers expect.
using namespace flutter;

const StandardMessageCodec& Codec() { return StandardMessageCodec::GetInstance(); }

struct EncodingCase {
  const char* name;
  EncodableValue value;
  const char* bytes;  // hex; '|' marks where alignment padding ends
};

// Every type once, with the exact bytes of a message holding only that value.
std::vector<EncodingCase> EveryTypeCases() {
  // The first byte is the type's tag, and multi-byte numbers follow with the low byte first:
  // 0x12345678 becomes 78 56 34 12. A float64 tag at offset 0 needs seven zeros to bring its
  // payload to offset 8. In the typed lists the padding comes after the count, so an int32 list
  // has its tag at 0, its count at 1 and its elements from 4.
  return {
      {"null", EncodableValue(), "00"},
      {"true", EncodableValue(true), "01"},
      {"false", EncodableValue(false), "02"},
      {"int32", EncodableValue(int32_t{0x12345678}), "03 78 56 34 12"},
      {"negative int32", EncodableValue(int32_t{-2}), "03 fe ff ff ff"},
      {"int64 that would fit in 32 bits", EncodableValue(int64_t{1}), "04 01 00 00 00 00 00 00 00"},
      {"int64", EncodableValue(std::numeric_limits<int64_t>::min()), "04 00 00 00 00 00 00 00 80"},
      {"float64", EncodableValue(1.5), "06 00 00 00 00 00 00 00 | 00 00 00 00 00 00 f8 3f"},
      {"empty string", EncodableValue(""), "07 00"},
      {"string", EncodableValue("abc"), "07 03 61 62 63"},
      {"UTF-8 string", EncodableValue("\xC3\xA9"), "07 02 c3 a9"},
      {"uint8 list", EncodableValue(std::vector<uint8_t>{1, 2, 255}), "08 03 01 02 ff"},
      {"int32 list", EncodableValue(std::vector<int32_t>{1, -1}),
       "09 02 00 00 | 01 00 00 00 ff ff ff ff"},
      {"empty int32 list keeps its padding", EncodableValue(std::vector<int32_t>{}),
       "09 00 00 00 |"},
      {"int64 list", EncodableValue(std::vector<int64_t>{-1}),
       "0a 01 00 00 00 00 00 00 | ff ff ff ff ff ff ff ff"},
      {"float64 list", EncodableValue(std::vector<double>{1.5, -2.0}),
       "0b 02 00 00 00 00 00 00 | 00 00 00 00 00 00 f8 3f"
       " 00 00 00 00 00 00 00 c0"},
      {"float32 list", EncodableValue(std::vector<float>{1.5f}), "0e 01 00 00 | 00 00 c0 3f"},
      {"empty list", EncodableValue(EncodableList{}), "0c 00"},
      {"list", EncodableValue(EncodableList{EncodableValue(1), EncodableValue("a")}),
       "0c 02 03 01 00 00 00 07 01 61"},
      {"map", EncodableValue(EncodableMap{{EncodableValue("a"), EncodableValue()}}),
       "0d 01 07 01 61 00"},
  };
}

// Containers inside containers, with padding counted from the first byte of
// the message rather than from the enclosing container.
std::vector<EncodingCase> NestedAndAlignedCases() {
  // The offsets in the names are where the elements would start without padding. In the int32 case
  // the tag is at 5 and the count at 6, so one zero moves the elements from 7 to 8. In the first
  // case the float64 tag is at 9, and six zeros bring the payload to 16. The already aligned list
  // ends at 8 and gets no padding.
  return {
      {"float64 deep inside a map in a list",
       EncodableValue(EncodableList{EncodableValue(EncodableMap{
           {EncodableValue("k"), EncodableValue(EncodableList{EncodableValue(1.5)})}})}),
       "0c 01 0d 01 07 01 6b 0c 01 06 00 00 00 00 00 00 |"
       " 00 00 00 00 00 00 f8 3f"},
      {"int32 list at offset 7",
       EncodableValue(EncodableList{EncodableValue("a"), EncodableValue(std::vector<int32_t>{7})}),
       "0c 02 07 01 61 09 01 00 | 07 00 00 00"},
      {"int64 list at offset 7",
       EncodableValue(EncodableList{EncodableValue("a"), EncodableValue(std::vector<int64_t>{7})}),
       "0c 02 07 01 61 0a 01 00 | 07 00 00 00 00 00 00 00"},
      {"float32 list at offset 6",
       EncodableValue(EncodableList{EncodableValue(""), EncodableValue(std::vector<float>{1.5f})}),
       "0c 02 07 00 0e 01 00 00 | 00 00 c0 3f"},
      {"float64 list already aligned",
       EncodableValue(EncodableList{EncodableValue("ab"), EncodableValue(std::vector<double>{})}),
       "0c 02 07 02 61 62 0b 00 |"},
      {"map with list keys and map values",
       EncodableValue(
           EncodableMap{{EncodableValue(EncodableList{EncodableValue(true)}),
                         EncodableValue(EncodableMap{{EncodableValue(2), EncodableValue(false)}})},
                        {EncodableValue(int64_t{1}), EncodableValue(EncodableList{})}}),
       // Keys come out in the map's order: int64 sorts before a list.
       "0d 02 04 01 00 00 00 00 00 00 00 0c 00"
       " 0c 01 01 0d 01 03 02 00 00 00 02"},
  };
}

// Decodes the expected bytes, not the encoder's output, so a mistake that encoder and decoder
// share cannot cancel itself out.
void ExpectEncodesBothWays(const std::vector<EncodingCase>& cases) {
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> expected = ByteVectorOfHex(c.bytes);
    // Compared as hex text so that a failure shows readable dumps.
    EXPECT_EQ(HexOf(Codec().EncodeMessage(c.value), kHexDump), HexOf(expected, kHexDump));
    const auto decoded = Codec().DecodeMessage(expected);
    // Needed before the dereference below. A failed ASSERT returns from this helper, so the cases
    // after it do not run.
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(*decoded, c.value);
  }
}

TEST(StandardMessageCodec, EncodesAndDecodesEveryType) { ExpectEncodesBothWays(EveryTypeCases()); }

TEST(StandardMessageCodec, EncodesAndDecodesNestedValuesWithAlignment) {
  ExpectEncodesBothWays(NestedAndAlignedCases());
}

// The float64's tag lands on every offset modulo 8; its payload must start at
// the next multiple of 8 with zeros in between.
TEST(StandardMessageCodec, PadsFloat64ToEightBytesFromAnyOffset) {
  // With 0 to 7 bytes in the string the tag falls on offsets 4 to 11, which covers each remainder
  // modulo 8 once.
  for (size_t prefix = 0; prefix < 8; ++prefix) {
    SCOPED_TRACE("string of " + std::to_string(prefix) + " bytes first");
    const EncodableValue value(
        EncodableList{EncodableValue(std::string(prefix, 'x')), EncodableValue(-0.5)});
    const std::vector<uint8_t> bytes = Codec().EncodeMessage(value);

    const size_t tag_offset = 4 + prefix;  // list tag, count, string tag, length
    // Rounds the offset after the tag up to a multiple of 8. Prefix 3 puts the tag at 7 and the
    // payload at 8 with no padding; prefix 4 puts the tag at 8 and the payload at 16 with seven
    // zeros.
    const size_t payload_offset = (tag_offset + 1 + 7) / 8 * 8;
    // Has to stop the test on a mismatch, because the indexing and iterators below rely on this
    // size.
    ASSERT_EQ(bytes.size(), payload_offset + 8);
    EXPECT_EQ(bytes[tag_offset], 0x06);
    for (size_t i = tag_offset + 1; i < payload_offset; ++i) {
      EXPECT_EQ(bytes[i], 0) << "padding byte " << i;
    }
    // -0.5 is 0xBFE0000000000000, written low byte first.
    EXPECT_EQ(HexOf(std::vector<uint8_t>{bytes.begin() + payload_offset, bytes.end()}, kHexDump),
              HexOf(ByteVectorOfHex("00 00 00 00 00 00 e0 bf"), kHexDump));
    const auto decoded = Codec().DecodeMessage(bytes);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(*decoded, value);
  }
}

// 254 and 255 mark the two wider size forms, so 254 itself needs the 16-bit
// form; 65536 is the first size that needs 32 bits.
TEST(StandardMessageCodec, EncodesSizesAtTheFormBoundaries) {
  struct SizeCase {
    size_t size;
    const char* size_bytes;
  };
  // The byte fe or ff announces the form, and the size follows low byte first. 254 is therefore
  // fe, then fe 00, and 65536 is ff, then 00 00 01 00.
  const SizeCase sizes[] = {
      {253, "fd"},
      {254, "fe fe 00"},
      {65535, "fe ff ff"},
      {65536, "ff 00 00 01 00"},
  };
  struct Kind {
    const char* name;
    uint8_t tag;
    EncodableValue (*make)(size_t size);
    // Size of one encoded element, used to predict the message length. It is 1 for the list too,
    // since its elements are default values, that is nulls, and each takes a single tag byte.
    size_t element_bytes;
  };
  const Kind kinds[] = {
      {"string", 0x07, [](size_t size) { return EncodableValue(std::string(size, 'z')); }, 1},
      {"uint8 list", 0x08,
       [](size_t size) { return EncodableValue(std::vector<uint8_t>(size, 3)); }, 1},
      {"list", 0x0c, [](size_t size) { return EncodableValue(EncodableList(size)); }, 1},
  };
  for (const Kind& kind : kinds) {
    for (const SizeCase& s : sizes) {
      SCOPED_TRACE(std::string(kind.name) + " of " + std::to_string(s.size));
      const EncodableValue value = kind.make(s.size);
      const std::vector<uint8_t> bytes = Codec().EncodeMessage(value);
      std::vector<uint8_t> header = ByteVectorOfHex(s.size_bytes);
      header.insert(header.begin(), kind.tag);
      // For a string of 254 the header is 07 fe fe 00, so the message has 4 + 254 = 258 bytes.
      ASSERT_EQ(bytes.size(), header.size() + s.size * kind.element_bytes);
      // Only the header is compared as hex, which keeps a failure from dumping up to 65536
      // elements; the decode below covers the contents.
      EXPECT_EQ(HexOf(std::vector<uint8_t>{bytes.begin(), bytes.begin() + header.size()}, kHexDump),
                HexOf(header, kHexDump));
      const auto decoded = Codec().DecodeMessage(bytes);
      ASSERT_NE(decoded, nullptr);
      EXPECT_EQ(*decoded, value);
    }
  }
}

// Decoding only: tag 05 is read like a string, here four bytes spelling -123. The result is an
// ordinary string value, whose own tag is 07, so encoding it would not give these bytes back.
TEST(StandardMessageCodec, ReadsLegacyBigIntegersAsStrings) {
  const auto decoded = Codec().DecodeMessage(ByteVectorOfHex("05 04 2d 31 32 33"));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(*decoded, EncodableValue("-123"));
}

// ff announces a 32-bit size, here 1, which the encoder would write as the single byte 01. The
// decoder must accept the longer form as well.
TEST(StandardMessageCodec, ReadsSizesInTheirWideFormsEvenWhenSmall) {
  const auto decoded = Codec().DecodeMessage(ByteVectorOfHex("07 ff 01 00 00 00 61"));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(*decoded, EncodableValue("a"));
}

// The Dart side sends null as a message without bytes.
TEST(StandardMessageCodec, DecodesAnEmptyMessageAsNull) {
  const auto decoded = Codec().DecodeMessage(nullptr, 0);
  // Success with a null value, as opposed to the null pointer of a rejected message.
  ASSERT_NE(decoded, nullptr);
  EXPECT_TRUE(decoded->IsNull());
}

// The key "a" comes twice, first with true (01) and then with false (02); the one remaining entry
// holds false.
TEST(StandardMessageCodec, LaterDuplicateMapKeyWins) {
  const auto decoded = Codec().DecodeMessage(ByteVectorOfHex("0d 02 07 01 61 01 07 01 61 02"));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(*decoded, EncodableValue(EncodableMap{{EncodableValue("a"), EncodableValue(false)}}));
}

TEST(StandardMessageCodec, RejectsEveryTruncationOfAValidMessage) {
  std::vector<EncodingCase> cases = EveryTypeCases();
  for (EncodingCase& c : NestedAndAlignedCases()) {
    // The loop variable refers into a temporary vector that lives until the loop ends, so its
    // values can be moved out.
    cases.push_back(std::move(c));
  }
  for (const EncodingCase& c : cases) {
    const std::vector<uint8_t> bytes = ByteVectorOfHex(c.bytes);
    // The empty prefix is the null message.
    for (size_t length = 1; length < bytes.size(); ++length) {
      // Cuts inside padding count too: an empty int32 list shortened to 09 00 has its count but
      // must still be refused. One-byte messages have no shorter nonempty prefix and skip this
      // loop.
      EXPECT_EQ(Codec().DecodeMessage(bytes.data(), length), nullptr)
          << c.name << " cut to " << length << " bytes";
    }
  }
}

TEST(StandardMessageCodec, RejectsTrailingBytes) {
  for (const EncodingCase& c : EveryTypeCases()) {
    std::vector<uint8_t> bytes = ByteVectorOfHex(c.bytes);
    // 00 would be a valid null by itself, so the refusal shows that a message holds exactly one
    // value.
    bytes.push_back(0x00);
    EXPECT_EQ(Codec().DecodeMessage(bytes), nullptr) << c.name;
  }
}

TEST(StandardMessageCodec, RejectsMalformedMessages) {
  struct Case {
    const char* name;
    const char* bytes;
  };
  // Declared counts far beyond the message: decoding must fail on the count,
  // not try to allocate for it.
  const Case cases[] = {
      {"unknown tag", "0f"},
      {"highest tag", "ff"},
      {"string longer than the message", "07 05 61 62"},
      {"16-bit size cut short", "07 fe 01"},
      {"32-bit size cut short", "07 ff 01 00 00"},
      {"float64 padding cut short", "06 00 00"},
      {"huge string", "07 ff ff ff ff ff 61"},
      {"huge uint8 list", "08 ff ff ff ff ff 00"},
      {"huge int32 list", "09 ff ff ff ff ff 00 00 00 00 00 00"},
      {"huge int64 list", "0a ff ff ff ff ff 00 00 00 00 00 00 00 00 00 00"},
      {"huge float64 list", "0b ff ff ff ff 7f 00 00 00 00 00 00 00 00 00 00"},
      {"huge float32 list", "0e ff ff ff ff ff 00 00 00 00 00 00"},
      {"int32 list one element short", "09 02 00 00 01 00 00 00"},
      {"huge list", "0c ff ff ff ff ff 00 00 00"},
      {"huge map", "0d ff ff ff ff 7f 00 00 00 00"},
      {"map with a key and no value", "0d 01 00"},
      {"list holding an unknown tag", "0c 01 20"},
  };
  // In the huge typed lists the size field ends at offset 6, and the zeros after it cover the
  // padding up to 8 and one whole element. Decoding thus gets past the padding, and it is the
  // count that has to fail. The shorter cases lack what they announce: the int32 list claims two
  // elements and brings one, and the map has a null key but no value.
  for (const Case& c : cases) {
    EXPECT_EQ(Codec().DecodeMessage(ByteVectorOfHex(c.bytes)), nullptr) << c.name;
  }
}

// Each level is a list tag and a count of 1, with one null in the innermost list: depth 2 gives 0c
// 01 0c 01 00. The result is well formed at any depth and has 2 * depth + 1 bytes.
std::vector<uint8_t> NestedLists(size_t depth) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < depth; ++i) {
    bytes.push_back(0x0c);
    bytes.push_back(0x01);
  }
  bytes.push_back(0x00);
  return bytes;
}

TEST(StandardMessageCodec, BoundsNestingAtOneThousandLevels) {
  EXPECT_NE(Codec().DecodeMessage(NestedLists(1000)), nullptr);
  // One list more is still well-formed data, so only the depth can be the reason for refusing it.
  EXPECT_EQ(Codec().DecodeMessage(NestedLists(1001)), nullptr);

  // Maps count as levels too.
  auto lists_around_map = [](const char* map) {
    std::vector<uint8_t> bytes = NestedLists(999);
    // Drops the innermost null so that the map takes its place as the single element of list 999,
    // which makes the map level 1000.
    bytes.pop_back();
    for (const uint8_t byte : ByteVectorOfHex(map)) {
      bytes.push_back(byte);
    }
    return bytes;
  };
  // A map of null to null fits, because scalars add no level. In the next two messages an empty
  // list, first as the value and then as the key, would be level 1001.
  EXPECT_NE(Codec().DecodeMessage(lists_around_map("0d 01 00 00")), nullptr);
  EXPECT_EQ(Codec().DecodeMessage(lists_around_map("0d 01 00 0c 00")), nullptr);
  EXPECT_EQ(Codec().DecodeMessage(lists_around_map("0d 01 0c 00 00")), nullptr);
}

// A short message of list headers only; recursing without a bound would run
// out of stack long before the message ends.
TEST(StandardMessageCodec, SurvivesANestingBomb) {
  // 500000 levels take only 1000001 bytes. The decoder has to give up at its depth limit, not at
  // the end of the input.
  EXPECT_EQ(Codec().DecodeMessage(NestedLists(500000)), nullptr);
}

}  // namespace
}  // namespace orvat::test
