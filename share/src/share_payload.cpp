#include "share/share_payload.h"

#include <cstddef>
#include <cwchar>

namespace {

constexpr wchar_t kHexDigits[] = L"0123456789abcdef";
// Files and folders alike; what 3 stands for is the app's to define.
constexpr wchar_t kAttachmentType[] = L"3";

// Stands in for the output string on a first pass that only measures, so the
// document is built into a buffer of exactly its size.
struct LengthCounter {
  std::size_t length = 0;
  LengthCounter& operator+=(wchar_t) {
    ++length;
    return *this;
  }
  LengthCounter& operator+=(const wchar_t* text) {
    length += std::wcslen(text);
    return *this;
  }
};

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

template <typename Out>
void AppendUnicodeEscape(Out& out, unsigned unit) {
  out += L"\\u";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out += kHexDigits[(unit >> shift) & 0xF];
  }
}

// Appends text as a JSON string. Everything JSON requires is escaped; other
// characters, valid surrogate pairs included, are written as themselves.
template <typename Out>
void AppendJsonString(Out& out, const std::wstring& text) {
  out += L'"';
  const std::size_t length = text.size();
  for (std::size_t i = 0; i < length; ++i) {
    const wchar_t unit = text[i];
    switch (unit) {
      case L'"':  out += L"\\\""; continue;
      case L'\\': out += L"\\\\"; continue;
      case L'\b': out += L"\\b"; continue;
      case L'\f': out += L"\\f"; continue;
      case L'\n': out += L"\\n"; continue;
      case L'\r': out += L"\\r"; continue;
      case L'\t': out += L"\\t"; continue;
      default: break;
    }
    if (static_cast<unsigned>(unit) < 0x20) {
      AppendUnicodeEscape(out, static_cast<unsigned>(unit));
    } else if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
      out += unit;
      out += text[++i];
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUnicodeEscape(out, static_cast<unsigned>(unit));
    } else {
      out += unit;
    }
  }
  out += L'"';
}

template <typename Out>
void WriteDocument(Out& out, const ShareData& data) {
  out += L'{';
  const std::wstring* content = data.uri ? &*data.uri : data.text ? &*data.text : nullptr;
  if (content != nullptr) {
    out += L"\"content\":";
    AppendJsonString(out, *content);
  }
  if (data.item_paths) {
    if (content != nullptr) out += L',';
    out += L"\"attachments\":[";
    bool first = true;
    for (const std::wstring& path : *data.item_paths) {
      if (!first) out += L',';
      first = false;
      out += L"{\"type\":";
      out += kAttachmentType;
      out += L",\"path\":";
      AppendJsonString(out, path);
      out += L'}';
    }
    out += L']';
  }
  out += L'}';
}

}  // namespace

std::wstring BuildSharePayload(const ShareData& data) {
  LengthCounter counter;
  WriteDocument(counter, data);
  std::wstring out;
  out.reserve(counter.length);
  WriteDocument(out, data);
  return out;
}
