// Bytes as lowercase hex and back: how tests and test apps pass arbitrary
// bytes through command lines, entry arguments and text output.
#ifndef ORVAT_TESTS_SUPPORT_HEX_H_
#define ORVAT_TESTS_SUPPORT_HEX_H_

#include <string>
#include <string_view>

inline std::string HexOf(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

inline std::string BytesOfHex(std::string_view hex) {
  auto nibble = [](char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
  };
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1]));
  }
  return bytes;
}

#endif  // ORVAT_TESTS_SUPPORT_HEX_H_
