/*
 * Checks the value type that the codec carries: its order, its equality, its construction from
 * literals and its printed form. SampleValues supplies one shared set of pairwise distinct values,
 * and the order tests compare them with each other, copy them and use them as map keys. The
 * distinctness matters to these tests, because two equal samples would break both the pairwise
 * checks and the expected map size. The remaining tests build their own values.
 */
#include <embedding/encodable_value.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orvat::test {
namespace {

// The client wrapper and its codec keep the namespace their callers expect.
using namespace flutter;

// A NaN with a chosen payload, to tell NaNs apart.
double NaNWithPayload(uint64_t payload) {
  // All exponent bits set and a nonzero fraction make a NaN. The payload must therefore be
  // nonzero, since 0 would give infinity, and must fit in the low 52 bits to leave sign and
  // exponent alone.
  const uint64_t bits = 0x7FF0000000000000ull | payload;
  double value;
  static_assert(sizeof value == sizeof bits);
  // Copies the bits unchanged; a cast from the integer would convert its numeric value instead.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// One or two values of every type, including the floating-point values on
// which < of the numbers is no order at all.
std::vector<EncodableValue> SampleValues() {
  // Near neighbours are deliberate: 0.0 and -0.0, NaNs that differ only in payload or sign, int32
  // and int64 1, and a list that is a prefix of another. A new entry must differ from all the
  // others.
  return {
      EncodableValue(),
      EncodableValue(false),
      EncodableValue(true),
      EncodableValue(int32_t{-1}),
      EncodableValue(int32_t{1}),
      EncodableValue(int64_t{1}),
      EncodableValue(-std::numeric_limits<double>::infinity()),
      EncodableValue(-0.0),
      EncodableValue(0.0),
      EncodableValue(2.5),
      EncodableValue(NaNWithPayload(1)),
      EncodableValue(NaNWithPayload(2)),
      EncodableValue(-NaNWithPayload(1)),
      EncodableValue(""),
      EncodableValue("a"),
      EncodableValue("ab"),
      EncodableValue(std::vector<uint8_t>{1, 2}),
      EncodableValue(std::vector<int32_t>{1}),
      EncodableValue(std::vector<int64_t>{1}),
      EncodableValue(std::vector<double>{0.0}),
      EncodableValue(std::vector<double>{-0.0}),
      EncodableValue(std::vector<double>{NaNWithPayload(3)}),
      EncodableValue(EncodableList{}),
      EncodableValue(EncodableList{EncodableValue(1)}),
      EncodableValue(EncodableList{EncodableValue(1), EncodableValue()}),
      EncodableValue(EncodableMap{{EncodableValue("k"), EncodableValue(1)}}),
      EncodableValue(EncodableMap{{EncodableValue("k"), EncodableValue(2)}}),
      EncodableValue(std::vector<float>{std::nanf("")}),
      EncodableValue(std::vector<float>{1.0f}),
  };
}

// std::map keys need a strict weak order; decoded maps can hold any value as
// a key, NaN included. The samples are pairwise distinct, so the order must
// be total over them.
TEST(EncodableValueOrder, IsATotalOrderOverValuesOfEveryType) {
  const std::vector<EncodableValue> values = SampleValues();
  for (size_t i = 0; i < values.size(); ++i) {
    // With the built-in == a NaN would fail this, so equality has to go by something other than
    // numeric comparison.
    EXPECT_EQ(values[i], values[i]) << values[i];
    EXPECT_FALSE(values[i] < values[i]) << values[i];
    for (size_t j = 0; j < values.size(); ++j) {
      if (i == j) {
        continue;
      }
      EXPECT_NE(values[i], values[j]) << values[i] << " vs " << values[j];
      // Comparing the two results demands that exactly one direction holds. Both false would make
      // distinct values equivalent, and both true would contradict each other.
      EXPECT_NE(values[i] < values[j], values[j] < values[i]) << values[i] << " vs " << values[j];
      for (size_t k = 0; k < values.size(); ++k) {
        // Transitivity, tried on every ordered triple; k may equal i or j, where the condition is
        // false for a sound order.
        if (values[i] < values[j] && values[j] < values[k]) {
          EXPECT_LT(values[i], values[k]) << values[i] << " < " << values[j] << " < " << values[k];
        }
      }
    }
  }
}

TEST(EncodableValueOrder, CopiesCompareEqualIncludingNaN) {
  for (const EncodableValue& value : SampleValues()) {
    const EncodableValue copy = value;
    EXPECT_EQ(copy, value) << value;
    // Compare has to agree with ==, giving 0 for the same contents.
    EXPECT_EQ(Compare(copy, value), 0) << value;
  }
}

TEST(EncodableValueOrder, MapKeysStayDistinctAndFindable) {
  EncodableMap map;
  for (const EncodableValue& value : SampleValues()) {
    map[value] = EncodableValue(true);
  }
  // Keys that the order took for equivalent would share one entry and leave the map smaller than
  // the sample set.
  EXPECT_EQ(map.size(), SampleValues().size());
  // These keys are built afresh, so a NaN key must be found by its contents and not by being the
  // same object.
  for (const EncodableValue& value : SampleValues()) {
    EXPECT_EQ(map.count(value), 1u) << value;
  }
}

// A const char* converts to bool by a built-in conversion, which overload resolution prefers to
// the user-defined one to std::string. Construction, assignment and copy-initialisation are each
// tried, as each can choose its overload separately.
TEST(EncodableValue, StringLiteralsAreStringsNotBooleans) {
  const EncodableValue constructed("text");
  EncodableValue assigned;
  assigned = "text";
  const EncodableValue copy_initialised = "text";
  for (const EncodableValue* value :
       std::vector<const EncodableValue*>{&constructed, &assigned, &copy_initialised}) {
    ASSERT_TRUE(std::holds_alternative<std::string>(*value)) << *value;
    EXPECT_EQ(std::get<std::string>(*value), "text");
  }
}

TEST(EncodableValue, IntegerWidthIsPartOfTheValue) {
  EXPECT_NE(EncodableValue(int32_t{7}), EncodableValue(int64_t{7}));
  // A plain int literal takes the 32-bit alternative.
  EXPECT_TRUE(std::holds_alternative<int32_t>(EncodableValue(7)));
}

TEST(EncodableValue, PrintsTypesAndValues) {
  struct Case {
    EncodableValue value;
    const char* printed;
  };
  std::vector<uint8_t> many_bytes(70, 9);
  // The expected text shows 17 significant digits for a float64, enough to tell any two finite
  // doubles apart. In strings the quote is escaped with a backslash, while the newline and each
  // non-ASCII byte become \x and two hex digits.
  const Case cases[] = {
      {EncodableValue(), "null"},
      {EncodableValue(false), "false"},
      {EncodableValue(int32_t{-3}), "int32 -3"},
      {EncodableValue(int64_t{5}), "int64 5"},
      {EncodableValue(0.1), "float64 0.10000000000000001"},
      {EncodableValue("a\"b\n\xC3\xA9"), R"("a\"b\x0a\xc3\xa9")"},
      {EncodableValue(std::vector<uint8_t>{0, 255}), "uint8[0, 255]"},
      {EncodableValue(std::vector<float>{1.5f}), "float32[1.5]"},
      {EncodableValue(
           EncodableMap{{EncodableValue("k"),
                         EncodableValue(EncodableList{EncodableValue(1), EncodableValue()})}}),
       R"({"k": [int32 1, null]})"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    out << c.value;
    EXPECT_EQ(out.str(), c.printed);
  }

  std::ostringstream long_out;
  long_out << EncodableValue(many_bytes);
  // Of 70 elements the last 6 are only counted, so 64 are printed before the cut.
  EXPECT_NE(long_out.str().find(", ... 6 more]"), std::string::npos) << long_out.str();
}

}  // namespace
}  // namespace orvat::test
