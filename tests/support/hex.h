// Bytes as lowercase hex and back: how tests and test apps pass arbitrary
// bytes through command lines, entry arguments and report lines, and how
// expected encodings are written so that they read like a dump.
#ifndef ORVAT_TESTS_SUPPORT_HEX_H_
#define ORVAT_TESTS_SUPPORT_HEX_H_

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvat::test {

// Between the bytes of a dump ("07 03 61 62 63"), for comparing encodings by
// eye; a failed comparison then prints like one.
inline constexpr std::string_view kHexDump = " ";

// Two digits a byte. Without a separator the text is one word ("0703616263"),
// for command lines and lines that are split at spaces.
inline std::string HexOf(std::string_view bytes, std::string_view separator = {}) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * (2 + separator.size()));
  for (const unsigned char byte : bytes) {
    if (!hex.empty()) hex += separator;
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

inline std::string HexOf(const std::vector<uint8_t>& bytes, std::string_view separator = {}) {
  return HexOf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
               separator);
}

// The bytes of hex written in either case. Spaces and '|' only group the
// digits for the reader; any other character, or an odd number of digits, is
// a mistake in the test and throws std::invalid_argument.
inline std::vector<uint8_t> ByteVectorOfHex(std::string_view hex) {
  std::vector<uint8_t> bytes;
  int high = -1;
  for (const char c : hex) {
    int nibble;
    if (c >= '0' && c <= '9') {
      nibble = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      nibble = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      nibble = c - 'A' + 10;
    } else if (c == ' ' || c == '|') {
      continue;
    } else {
      throw std::invalid_argument("not hex: " + std::string(hex));
    }
    if (high < 0) {
      high = nibble;
    } else {
      bytes.push_back(static_cast<uint8_t>(high << 4 | nibble));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd number of hex digits: " + std::string(hex));
  return bytes;
}

inline std::string BytesOfHex(std::string_view hex) {
  const std::vector<uint8_t> bytes = ByteVectorOfHex(hex);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_HEX_H_
