#ifndef TESTS_CODEC_HEX_H_
#define TESTS_CODEC_HEX_H_

// Byte strings written as hex ("07 03 61 62 63") so that expected encodings
// read like a dump and failures print as one.

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace codec_test {

// Spaces and '|' are skipped; they only group the bytes for the reader.
inline std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  int high = -1;
  for (char c : hex) {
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
      throw std::invalid_argument("bad hex: " + hex);
    }
    if (high < 0) {
      high = nibble;
    } else {
      bytes.push_back(static_cast<uint8_t>(high << 4 | nibble));
      high = -1;
    }
  }
  if (high >= 0) {
    throw std::invalid_argument("odd hex: " + hex);
  }
  return bytes;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes) {
  std::string hex;
  char digits[4];
  for (uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, hex.empty() ? "%02x" : " %02x", byte);
    hex += digits;
  }
  return hex;
}

// The canonical form of hand-written hex, for comparing with ToHex.
inline std::string Normalized(const std::string& hex) {
  return ToHex(FromHex(hex));
}

}  // namespace codec_test

#endif  // TESTS_CODEC_HEX_H_
