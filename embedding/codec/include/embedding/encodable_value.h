#ifndef ORVAT_EMBEDDING_ENCODABLE_VALUE_H_
#define ORVAT_EMBEDDING_ENCODABLE_VALUE_H_

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace flutter {

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<EncodableValue, EncodableValue>;

namespace internal {
// The order of the alternatives is part of the API: callers switch on index().
using EncodableValueVariant =
    std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, std::vector<uint8_t>,
                 std::vector<int32_t>, std::vector<int64_t>, std::vector<double>, EncodableList,
                 EncodableMap, std::vector<float>>;
}  // namespace internal

// A value that the standard codec can carry: null, a scalar, a string, a typed
// array, or a list or map of values. Read it with std::get / std::get_if /
// std::holds_alternative, as any std::variant.
//
// Equality and order are total: floating-point elements compare by their bit
// patterns (after the sign-magnitude fix-up), so NaN equals an identical NaN
// and 0.0 differs from -0.0. Decoded maps may carry any key the peer sent, and
// std::map needs a strict weak order for every one of them.
class EncodableValue : public internal::EncodableValueVariant {
 public:
  using Variant = internal::EncodableValueVariant;
  using Variant::Variant;

  EncodableValue() = default;

  // Without this a string literal would pick the bool alternative.
  EncodableValue(const char* string) : Variant(std::string(string)) {}
  EncodableValue& operator=(const char* string) {
    Variant::operator=(std::string(string));
    return *this;
  }

  bool IsNull() const { return std::holds_alternative<std::monostate>(*this); }

  // Seen as a variant, e.g. for std::visit (which C++17 does not promise for
  // classes derived from std::variant).
  const Variant& variant() const { return *this; }
  Variant& variant() { return *this; }
};

// Negative, zero or positive as a sorts before, with or after b.
int Compare(const EncodableValue& a, const EncodableValue& b);

inline bool operator==(const EncodableValue& a, const EncodableValue& b) {
  return Compare(a, b) == 0;
}
inline bool operator!=(const EncodableValue& a, const EncodableValue& b) {
  return Compare(a, b) != 0;
}
inline bool operator<(const EncodableValue& a, const EncodableValue& b) {
  return Compare(a, b) < 0;
}
inline bool operator>(const EncodableValue& a, const EncodableValue& b) {
  return Compare(a, b) > 0;
}
inline bool operator<=(const EncodableValue& a, const EncodableValue& b) {
  return Compare(a, b) <= 0;
}
inline bool operator>=(const EncodableValue& a, const EncodableValue& b) {
  return Compare(a, b) >= 0;
}

// A readable one-line form with the type of every element, for test output and
// diagnostics, e.g. {"a": [int32 1, int64 2]}.
std::ostream& operator<<(std::ostream& out, const EncodableValue& value);

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_ENCODABLE_VALUE_H_
