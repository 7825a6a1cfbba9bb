/*
 * Writes share data as compact JSON in wide units and hands back either its length or its text.
 * Both entry points run the same writer over a fresh buffer, and the buffer and the writer's
 * nesting stack allocate through the counting heap.
 */
#include "rapidjson_payload.h"

#include <type_traits>

#include <rapidjson/encodings.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "counting_heap.h"

namespace orvat::bench {
namespace {

// RapidJSON's allocator interface over the counting heap.
class CountingAllocator {
 public:
  static const bool kNeedFree = true;
  void* Malloc(size_t size) { return size != 0 ? CountedAllocate(size) : nullptr; }
  // Size zero releases the block and yields null, matching Malloc; the old size is not needed.
  void* Realloc(void* pointer, size_t, size_t new_size) {
    if (new_size == 0) {
      CountedRelease(pointer);
      return nullptr;
    }
    return CountedReallocate(pointer, new_size);
  }
  static void Free(void* pointer) { CountedRelease(pointer); }
};

// The builder's own units: UTF-16 on Windows, UTF-32 where wchar_t is wider.
using WideEncoding =
    std::conditional_t<sizeof(wchar_t) == 2, rapidjson::UTF16<wchar_t>, rapidjson::UTF32<wchar_t>>;
using Buffer = rapidjson::GenericStringBuffer<WideEncoding, CountingAllocator>;
using Writer = rapidjson::Writer<Buffer, WideEncoding, WideEncoding, CountingAllocator>;

// The explicit length keeps embedded NULs, which would otherwise end the text early.
void WriteString(Writer& writer, const std::wstring& text) {
  writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

// The document BuildSharePayload writes, in the same order of keys.
void Write(Buffer& buffer, const ShareData& data) {
  Writer writer(buffer);
  writer.StartObject();
  // A uri wins over text. With neither, the key is left out, but a present empty string still
  // writes "content":"".
  const std::wstring* content = data.uri ? &*data.uri : data.text ? &*data.text : nullptr;
  if (content != nullptr) {
    writer.Key(L"content");
    WriteString(writer, *content);
  }
  // A present but empty list still writes "attachments":[].
  if (data.itemPaths) {
    writer.Key(L"attachments");
    writer.StartArray();
    for (const std::wstring& path : *data.itemPaths) {
      writer.StartObject();
      writer.Key(L"type");
      writer.Int(3);
      writer.Key(L"path");
      WriteString(writer, path);
      writer.EndObject();
    }
    writer.EndArray();
  }
  writer.EndObject();
}

}  // namespace

size_t BuildWithRapidJson(const ShareData& data) {
  Buffer buffer;
  Write(buffer, data);
  // GetSize counts bytes: {"content":"a"} is 30 bytes of two-byte units, so 15.
  return buffer.GetSize() / sizeof(wchar_t);
}

std::wstring RapidJsonDocument(const ShareData& data) {
  Buffer buffer;
  Write(buffer, data);
  return std::wstring(buffer.GetString(), buffer.GetSize() / sizeof(wchar_t));
}

}  // namespace orvat::bench
