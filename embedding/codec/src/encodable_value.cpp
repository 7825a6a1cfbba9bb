/*
 * Gives EncodableValue a three-way comparison and a readable printed form. Both first find out
 * which alternative the value holds and then handle its content; lists and maps lead back into the
 * same function for their elements, so nested values are compared and printed to their full depth.
 * Comparison goes through the CompareElements overloads, which lets one sequence template serve
 * typed arrays, lists and maps alike. Printing shares one bracket, separator and cut-off routine
 * in the same way.
 */
#include <embedding/encodable_value.h>

#include <cstddef>
#include <cstring>
#include <ios>
#include <ostream>
#include <sstream>
#include <type_traits>
#include <variant>

namespace flutter {
namespace {

template <typename T>
int CompareScalars(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Maps IEEE bit patterns onto unsigned integers in the same order as the
// numbers, with every NaN placed beyond the infinities of its sign. Unlike <
// on the numbers this is a total order, which map keys need.
uint64_t TotalOrderKey(double value) {
  // Negative numbers grow in magnitude as their bits grow, so inverting all bits reverses their
  // order and clears the top bit; the others get the top bit set and land above them. -0.0 becomes
  // 0x7FFFFFFFFFFFFFFF and +0.0 becomes 0x8000000000000000: neighbours, but not equal. A NaN
  // equals only a NaN with the same bits.
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  constexpr uint64_t kSign = uint64_t{1} << 63;
  return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

uint32_t TotalOrderKey(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  constexpr uint32_t kSign = uint32_t{1} << 31;
  return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

int CompareElements(bool a, bool b) { return CompareScalars(a, b); }
int CompareElements(uint8_t a, uint8_t b) { return CompareScalars(a, b); }
int CompareElements(int32_t a, int32_t b) { return CompareScalars(a, b); }
int CompareElements(int64_t a, int64_t b) { return CompareScalars(a, b); }
int CompareElements(double a, double b) {
  return CompareScalars(TotalOrderKey(a), TotalOrderKey(b));
}
int CompareElements(float a, float b) { return CompareScalars(TotalOrderKey(a), TotalOrderKey(b)); }
int CompareElements(const std::string& a, const std::string& b) {
  // The standard promises only the sign of compare(), so the result is brought down to -1, 0 or 1
  // like the other overloads.
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
int CompareElements(const EncodableValue& a, const EncodableValue& b) { return Compare(a, b); }
// The value decides only between entries with equal keys.
int CompareElements(const EncodableMap::value_type& a, const EncodableMap::value_type& b) {
  const int keys = Compare(a.first, b.first);
  return keys != 0 ? keys : Compare(a.second, b.second);
}

// Lexicographic, the shorter sequence first when one is a prefix of the other.
template <typename Sequence>
int CompareSequences(const Sequence& a, const Sequence& b) {
  auto left = a.begin();
  auto right = b.begin();
  for (; left != a.end() && right != b.end(); ++left, ++right) {
    const int order = CompareElements(*left, *right);
    if (order != 0) {
      return order;
    }
  }
  // At least one side is used up here. With {1} against {1, 2} this compares false with true and
  // gives -1; with equal lengths both are false and the result is 0.
  return CompareScalars(left != a.end(), right != b.end());
}

// Long arrays are cut short in printed form; test output stays readable.
constexpr size_t kMaxPrintedElements = 64;

void PrintFloat(std::ostream& out, double value) {
  // A stream of its own keeps the precision change away from the caller's stream. 17 significant
  // digits are enough to tell any two different finite doubles apart, at the price of printing 0.1
  // as 0.10000000000000001.
  std::ostringstream text;
  text.precision(17);
  text << value;
  out << text.str();
}

void PrintString(std::ostream& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out << '"';
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative; without the cast they would pass the
    // range test wrongly and index kHex below zero. Non-ASCII text appears byte by byte, so a
    // UTF-8 e with acute accent prints as \xc3\xa9.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
    } else {
      out << c;
    }
  }
  out << '"';
}

template <typename Sequence, typename PrintElement>
void PrintSequence(std::ostream& out, const char* open, const char* close, const Sequence& elements,
                   PrintElement print_element) {
  out << open;
  size_t printed = 0;
  for (const auto& element : elements) {
    // Tested before printing, so 64 elements appear in full and 65 end in ", ... 1 more". Each
    // nested sequence has its own count.
    if (printed == kMaxPrintedElements) {
      out << ", ... " << elements.size() - printed << " more";
      break;
    }
    if (printed != 0) {
      out << ", ";
    }
    print_element(element);
    ++printed;
  }
  out << close;
}

}  // namespace

int Compare(const EncodableValue& a, const EncodableValue& b) {
  // Values of different types are never equal, even when the numbers agree: an int32 5 and an
  // int64 5 are ordered by their alternative's index. Past this check std::get below cannot throw.
  if (a.index() != b.index()) {
    return CompareScalars(a.index(), b.index());
  }
  return std::visit(
      [&b](const auto& left) {
        using Type = std::decay_t<decltype(left)>;
        const Type& right = std::get<Type>(b.variant());
        if constexpr (std::is_same_v<Type, std::monostate>) {
          return 0;
        } else if constexpr (std::is_arithmetic_v<Type> || std::is_same_v<Type, std::string>) {
          return CompareElements(left, right);
        } else {
          return CompareSequences(left, right);
        }
      },
      a.variant());
}

std::ostream& operator<<(std::ostream& out, const EncodableValue& value) {
  const EncodableValue::Variant& v = value.variant();
  if (std::holds_alternative<std::monostate>(v)) {
    out << "null";
  } else if (const auto* flag = std::get_if<bool>(&v)) {
    out << (*flag ? "true" : "false");
  } else if (const auto* int32 = std::get_if<int32_t>(&v)) {
    out << "int32 " << *int32;
  } else if (const auto* int64 = std::get_if<int64_t>(&v)) {
    out << "int64 " << *int64;
  } else if (const auto* float64 = std::get_if<double>(&v)) {
    out << "float64 ";
    PrintFloat(out, *float64);
  } else if (const auto* text = std::get_if<std::string>(&v)) {
    PrintString(out, *text);
  } else if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&v)) {
    // Without the cast a uint8_t would be printed as a character.
    PrintSequence(out, "uint8[", "]", *bytes,
                  [&out](uint8_t e) { out << static_cast<unsigned>(e); });
  } else if (const auto* int32s = std::get_if<std::vector<int32_t>>(&v)) {
    PrintSequence(out, "int32[", "]", *int32s, [&out](int32_t e) { out << e; });
  } else if (const auto* int64s = std::get_if<std::vector<int64_t>>(&v)) {
    PrintSequence(out, "int64[", "]", *int64s, [&out](int64_t e) { out << e; });
  } else if (const auto* float64s = std::get_if<std::vector<double>>(&v)) {
    PrintSequence(out, "float64[", "]", *float64s, [&out](double e) { PrintFloat(out, e); });
  } else if (const auto* list = std::get_if<EncodableList>(&v)) {
    PrintSequence(out, "[", "]", *list, [&out](const EncodableValue& e) { out << e; });
  } else if (const auto* map = std::get_if<EncodableMap>(&v)) {
    PrintSequence(out, "{", "}", *map, [&out](const EncodableMap::value_type& entry) {
      out << entry.first << ": " << entry.second;
    });
  } else if (const auto* float32s = std::get_if<std::vector<float>>(&v)) {
    PrintSequence(out, "float32[", "]", *float32s, [&out](float e) { PrintFloat(out, e); });
  }
  return out;
}

}  // namespace flutter
