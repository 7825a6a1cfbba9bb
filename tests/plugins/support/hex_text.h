// Bytes as lowercase hex text and back, so replies and titles travel through
// stdout and command lines unharmed.
#ifndef ORVAT_TESTS_HEX_TEXT_H_
#define ORVAT_TESTS_HEX_TEXT_H_

#include <string>
#include <string_view>

namespace e2e {

inline std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

inline std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

}  // namespace e2e

#endif  // ORVAT_TESTS_HEX_TEXT_H_
