/*
 * Writes and reads the tagged binary form of a value: a type byte, then a size where the type
 * needs one, padding where its elements need it, and the content. Lists and maps hold complete
 * values of the same form, so writing recurses through WriteValue and reading through
 * ReadNestedValue, which also counts down the nesting still allowed. Writer and reader must agree
 * byte for byte, padding included, because a value carries no overall length by which a reader
 * could find its place again. A failed read returns false and may leave the reader in the middle
 * of a value, so the rest of that message is of no use.
 */
#include "value_serializer.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace flutter::codec {
namespace {

// The numbers are the format itself: changing one breaks every peer, and a new type needs a branch
// in both WriteValue and ReadNestedValue. Note that true comes before false.
enum class TypeTag : uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kLargeInt = 5,  // written by old peers as a decimal string
  kFloat64 = 6,
  kString = 7,
  kUint8List = 8,
  kInt32List = 9,
  kInt64List = 10,
  kFloat64List = 11,
  kList = 12,
  kMap = 13,
  kFloat32List = 14,
};

// A size below the first marker is that one byte; a marker announces a
// 16-bit or a 32-bit size after it.
constexpr uint8_t kSize16Marker = 254;
constexpr uint8_t kSize32Marker = 255;

void WriteTag(ByteWriter& writer, TypeTag tag) { writer.WriteByte(static_cast<uint8_t>(tag)); }

void WriteSize(ByteWriter& writer, size_t size) {
  // The shortest form is chosen: 253 is FD, 254 is FE FE 00, 65535 is FE FF FF and 65536 is FF 00
  // 00 01 00.
  if (size < kSize16Marker) {
    writer.WriteByte(static_cast<uint8_t>(size));
  } else if (size <= UINT16_MAX) {
    writer.WriteByte(kSize16Marker);
    writer.WriteUint16(static_cast<uint16_t>(size));
  } else if (size <= UINT32_MAX) {
    writer.WriteByte(kSize32Marker);
    writer.WriteUint32(static_cast<uint32_t>(size));
  } else {
    // Writing a cut-down size would produce a message that decodes as
    // something else.
    throw std::length_error("value too large for the standard encoding");
  }
}

// Header of a typed array: tag, element count, then padding so that the
// elements start at a multiple of their own size.
template <typename Element>
void WriteArrayHeader(ByteWriter& writer, TypeTag tag, const std::vector<Element>& elements) {
  // The padding depends on where the array starts. An int64 array of one element at the start of a
  // message has its tag at 0, its count at 1, zeros from 2 to 7 and the element at 8. An empty
  // array is padded too, and ReadArray skips that padding before it looks at any element.
  WriteTag(writer, tag);
  WriteSize(writer, elements.size());
  writer.WriteAlignment(sizeof(Element));
}

void WriteList(ByteWriter& writer, const EncodableList& list) {
  WriteTag(writer, TypeTag::kList);
  WriteSize(writer, list.size());
  for (const EncodableValue& element : list) {
    WriteValue(writer, element);
  }
}

void WriteMap(ByteWriter& writer, const EncodableMap& map) {
  WriteTag(writer, TypeTag::kMap);
  WriteSize(writer, map.size());
  // Key and value alternate without a separator; ReadMap relies on that order.
  for (const auto& [key, value] : map) {
    WriteValue(writer, key);
    WriteValue(writer, value);
  }
}

bool ReadSize(ByteReader& reader, size_t& size) {
  uint8_t first;
  if (!reader.ReadByte(first)) {
    return false;
  }
  // Mirrors WriteSize, but also takes a size in a longer form than it needs: FE 05 00 is read as
  // 5.
  if (first < kSize16Marker) {
    size = first;
    return true;
  }
  if (first == kSize16Marker) {
    uint16_t size16;
    if (!reader.ReadUint16(size16)) {
      return false;
    }
    size = size16;
    return true;
  }
  uint32_t size32;
  if (!reader.ReadUint32(size32)) {
    return false;
  }
  size = size32;
  return true;
}

bool ReadString(ByteReader& reader, EncodableValue& out) {
  size_t length;
  // The length comes from the message, so it is held against the bytes left before the string is
  // allocated; otherwise a few bytes could ask for 4 GB.
  if (!ReadSize(reader, length) || length > reader.remaining()) {
    return false;
  }
  std::string text(length, '\0');
  if (!reader.ReadBytes(text.data(), length)) {
    return false;
  }
  out = std::move(text);
  return true;
}

// Reads count, padding and elements of a typed array. The declared count is
// checked against the bytes left before anything is allocated.
template <typename Element, typename ReadElement>
bool ReadArray(ByteReader& reader, EncodableValue& out, ReadElement read_element) {
  size_t count;
  // Padding is skipped first so that it does not count as room for elements. Dividing the bytes
  // left, instead of multiplying the count, cannot overflow where size_t has 32 bits. With 20
  // bytes left, two doubles fit and a count of 3 is refused.
  if (!ReadSize(reader, count) || !reader.SkipAlignment(sizeof(Element)) ||
      count > reader.remaining() / sizeof(Element)) {
    return false;
  }
  std::vector<Element> elements(count);
  for (Element& element : elements) {
    if (!read_element(reader, element)) {
      return false;
    }
  }
  out = std::move(elements);
  return true;
}

bool ReadBytesArray(ByteReader& reader, EncodableValue& out) {
  size_t count;
  // No padding to skip: WriteArrayHeader aligns bytes to 1, which adds nothing.
  if (!ReadSize(reader, count) || count > reader.remaining()) {
    return false;
  }
  std::vector<uint8_t> bytes(count);
  if (!reader.ReadBytes(bytes.data(), count)) {
    return false;
  }
  out = std::move(bytes);
  return true;
}

// Declared ahead because lists and maps call it for their elements while it calls them for nested
// containers.
bool ReadNestedValue(ByteReader& reader, EncodableValue& out, int depth_left);

// Lists grow with what was actually read rather than by the declared count:
// with nesting, reserving each declared count up front would let a small
// message claim far more memory than its own size.
bool ReadList(ByteReader& reader, EncodableValue& out, int depth_left) {
  size_t count;
  // Every element takes at least one byte.
  if (depth_left == 0 || !ReadSize(reader, count) || count > reader.remaining()) {
    return false;
  }
  EncodableList list;
  for (size_t i = 0; i < count; ++i) {
    // The element is decoded in place; the reference stays valid because the list does not grow
    // again until the call returns.
    if (!ReadNestedValue(reader, list.emplace_back(), depth_left - 1)) {
      return false;
    }
  }
  // Assigned only once complete, so a list that fails halfway leaves out as it was.
  out = std::move(list);
  return true;
}

bool ReadMap(ByteReader& reader, EncodableValue& out, int depth_left) {
  size_t count;
  // Every entry takes at least two bytes.
  if (depth_left == 0 || !ReadSize(reader, count) || count > reader.remaining() / 2) {
    return false;
  }
  EncodableMap map;
  for (size_t i = 0; i < count; ++i) {
    EncodableValue key;
    EncodableValue value;
    // The || guarantees that the key is read before the value.
    if (!ReadNestedValue(reader, key, depth_left - 1) ||
        !ReadNestedValue(reader, value, depth_left - 1)) {
      return false;
    }
    // A repeated key keeps the last value, as a map filled in order would.
    map.insert_or_assign(std::move(key), std::move(value));
  }
  out = std::move(map);
  return true;
}

bool ReadNestedValue(ByteReader& reader, EncodableValue& out, int depth_left) {
  uint8_t tag;
  if (!reader.ReadByte(tag)) {
    return false;
  }
  // Each case sets out itself, so whatever it held before is replaced, also for null.
  switch (static_cast<TypeTag>(tag)) {
    case TypeTag::kNull:
      out = std::monostate();
      return true;
    case TypeTag::kTrue:
      out = true;
      return true;
    case TypeTag::kFalse:
      out = false;
      return true;
    // Unlike a double, a single integer is not aligned: its bytes follow the tag directly, here
    // and in WriteValue.
    case TypeTag::kInt32: {
      int32_t value;
      if (!reader.ReadInt32(value)) {
        return false;
      }
      out = value;
      return true;
    }
    case TypeTag::kInt64: {
      int64_t value;
      if (!reader.ReadInt64(value)) {
        return false;
      }
      out = value;
      return true;
    }
    case TypeTag::kFloat64: {
      double value;
      // The tag has already moved the position, so the padding is counted from the byte after it,
      // just as when writing.
      if (!reader.SkipAlignment(8) || !reader.ReadFloat64(value)) {
        return false;
      }
      out = value;
      return true;
    }
    // A large integer stays the text it was sent as, with no conversion to a number. Encoded
    // again, it goes out with the string tag.
    case TypeTag::kLargeInt:
    case TypeTag::kString:
      return ReadString(reader, out);
    case TypeTag::kUint8List:
      return ReadBytesArray(reader, out);
    case TypeTag::kInt32List:
      return ReadArray<int32_t>(reader, out,
                                [](ByteReader& r, int32_t& e) { return r.ReadInt32(e); });
    case TypeTag::kInt64List:
      return ReadArray<int64_t>(reader, out,
                                [](ByteReader& r, int64_t& e) { return r.ReadInt64(e); });
    case TypeTag::kFloat64List:
      return ReadArray<double>(reader, out,
                               [](ByteReader& r, double& e) { return r.ReadFloat64(e); });
    case TypeTag::kFloat32List:
      return ReadArray<float>(reader, out,
                              [](ByteReader& r, float& e) { return r.ReadFloat32(e); });
    case TypeTag::kList:
      return ReadList(reader, out, depth_left);
    case TypeTag::kMap:
      return ReadMap(reader, out, depth_left);
  }
  return false;  // an unknown tag
}

}  // namespace

void WriteValue(ByteWriter& writer, const EncodableValue& value) {
  const EncodableValue::Variant& v = value.variant();
  if (std::holds_alternative<std::monostate>(v)) {
    WriteTag(writer, TypeTag::kNull);
  } else if (const auto* flag = std::get_if<bool>(&v)) {
    WriteTag(writer, *flag ? TypeTag::kTrue : TypeTag::kFalse);
  } else if (const auto* int32 = std::get_if<int32_t>(&v)) {
    WriteTag(writer, TypeTag::kInt32);
    writer.WriteInt32(*int32);
  } else if (const auto* int64 = std::get_if<int64_t>(&v)) {
    WriteTag(writer, TypeTag::kInt64);
    writer.WriteInt64(*int64);
  } else if (const auto* float64 = std::get_if<double>(&v)) {
    WriteTag(writer, TypeTag::kFloat64);
    // Comes after the tag, not before: a double at the start of a message takes 16 bytes, namely
    // the tag, seven zeros and the number.
    writer.WriteAlignment(8);
    writer.WriteFloat64(*float64);
  } else if (const auto* text = std::get_if<std::string>(&v)) {
    WriteTag(writer, TypeTag::kString);
    WriteSize(writer, text->size());
    writer.WriteBytes(text->data(), text->size());
  } else if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&v)) {
    WriteArrayHeader(writer, TypeTag::kUint8List, *bytes);
    writer.WriteBytes(bytes->data(), bytes->size());
  } else if (const auto* int32s = std::get_if<std::vector<int32_t>>(&v)) {
    WriteArrayHeader(writer, TypeTag::kInt32List, *int32s);
    // Elements go through the writer one at a time, which gives them little-endian order on any
    // host; only the byte array and strings can be copied as a block.
    for (int32_t element : *int32s) writer.WriteInt32(element);
  } else if (const auto* int64s = std::get_if<std::vector<int64_t>>(&v)) {
    WriteArrayHeader(writer, TypeTag::kInt64List, *int64s);
    for (int64_t element : *int64s) writer.WriteInt64(element);
  } else if (const auto* float64s = std::get_if<std::vector<double>>(&v)) {
    WriteArrayHeader(writer, TypeTag::kFloat64List, *float64s);
    for (double element : *float64s) writer.WriteFloat64(element);
  } else if (const auto* list = std::get_if<EncodableList>(&v)) {
    WriteList(writer, *list);
  } else if (const auto* map = std::get_if<EncodableMap>(&v)) {
    WriteMap(writer, *map);
  } else if (const auto* float32s = std::get_if<std::vector<float>>(&v)) {
    WriteArrayHeader(writer, TypeTag::kFloat32List, *float32s);
    for (float element : *float32s) writer.WriteFloat32(element);
  }
}

bool ReadValue(ByteReader& reader, EncodableValue& out) {
  // Reads one value and leaves the reader right behind it, so callers can read several in a row
  // and must check AtEnd themselves after the last.
  return ReadNestedValue(reader, out, kMaxNestingDepth);
}

}  // namespace flutter::codec
