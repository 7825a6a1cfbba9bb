#include "share/share_payload.h"

#include <cstddef>

namespace {

constexpr wchar_t kHexDigits[] = L"0123456789abcdef";
constexpr int kAttachmentType = 3;

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUnicodeEscape(std::wstring& out, unsigned unit) {
  out += L"\\u";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out += kHexDigits[(unit >> shift) & 0xF];
  }
}

// Appends text as a JSON string. Everything JSON requires is escaped; other
// characters, valid surrogate pairs included, are written as themselves.
void AppendJsonString(std::wstring& out, const std::wstring& text) {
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

// A lower bound of the document's length, so that building it reallocates
// only when escapes make it longer.
std::size_t EstimatedLength(const ShareData& data) {
  std::size_t length = 64;
  if (data.text) length += data.text->size();
  if (data.uri) length += data.uri->size();
  if (data.item_paths) {
    for (const std::wstring& path : *data.item_paths) {
      length += path.size() + 24;
    }
  }
  return length;
}

}  // namespace

std::wstring BuildSharePayload(const ShareData& data) {
  std::wstring out;
  out.reserve(EstimatedLength(data));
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
      out += std::to_wstring(kAttachmentType);
      out += L",\"path\":";
      AppendJsonString(out, path);
      out += L'}';
    }
    out += L']';
  }
  out += L'}';
  return out;
}
