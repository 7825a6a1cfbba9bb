#include "share/share_payload.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

constexpr wchar_t kHexDigits[] = L"0123456789abcdef";
constexpr std::size_t kUnicodeEscapeSize = 6;  // \uXXXX

// Files and folders alike; what 3 stands for is the app's to define.
constexpr wchar_t kAttachmentType[] = L"3";

// Text is looked at a block of units at a time, in loops of a fixed count over
// the unit type without early exits, which compilers turn into a few vector
// instructions; only a block that holds something to escape is looked at
// unit by unit. Writing copies 16 bytes at a time, one vector register:
// escapes are common in paths (every backslash), and the smaller the block,
// the more blocks have none. Measuring only counts, and takes twice as much.
constexpr std::size_t kCopyBlock = 16 / sizeof(wchar_t);
constexpr std::size_t kCountBlock = 2 * kCopyBlock;
// Unsigned, so that a difference wraps around instead of going negative.
using Unit = std::make_unsigned_t<wchar_t>;

Unit UnitAt(const wchar_t* at) { return static_cast<Unit>(*at); }
bool IsSurrogate(Unit unit) { return static_cast<Unit>(unit - 0xD800u) < 0x800u; }
bool IsHighSurrogate(Unit unit) { return static_cast<Unit>(unit - 0xD800u) < 0x400u; }
bool IsLowSurrogate(Unit unit) { return static_cast<Unit>(unit - 0xDC00u) < 0x400u; }

// 1 where a unit is anything but itself in a JSON string: a character JSON
// requires escaped, or half of a surrogate pair (itself only when its other
// half is next to it).
Unit NeedsAttention(Unit unit) {
  return static_cast<Unit>((unit < 0x20) | (unit == L'"') | (unit == L'\\') | IsSurrogate(unit));
}

// 1 for the units whose escape is \uXXXX or that may be half of a pair: rare
// in real text, so a string holding any is measured unit by unit.
Unit IsRare(Unit unit) { return static_cast<Unit>((unit < 0x20) | IsSurrogate(unit)); }

// 1 for the two characters that are common in paths and need an escape.
Unit IsQuoteOrBackslash(Unit unit) { return static_cast<Unit>((unit == L'"') | (unit == L'\\')); }

// The letter of a two-character escape, or 0 when the unit has none.
wchar_t ShortEscapeLetter(wchar_t unit) {
  // A table reads best as one.
  // clang-format off
  switch (unit) {
    case L'"':  return L'"';
    case L'\\': return L'\\';
    case L'\b': return L'b';
    case L'\f': return L'f';
    case L'\n': return L'n';
    case L'\r': return L'r';
    case L'\t': return L't';
    default:    return 0;
  }
  // clang-format on
}

// Where the unit at `at` stands for itself: the first half of a surrogate
// pair whose second half follows.
bool StartsSurrogatePair(const wchar_t* at, const wchar_t* end) {
  return IsHighSurrogate(UnitAt(at)) && at + 1 < end && IsLowSurrogate(UnitAt(at + 1));
}

bool HasFullBlock(const wchar_t* at, const wchar_t* end, std::size_t block) {
  return end - at >= static_cast<std::ptrdiff_t>(block);
}

// The units beyond the text's own that its escapes add, unit by unit.
std::size_t EscapeGrowth(const wchar_t* at, const wchar_t* end) {
  std::size_t growth = 0;
  for (; at < end; ++at) {
    if (!NeedsAttention(UnitAt(at))) continue;
    if (StartsSurrogatePair(at, end)) {
      ++at;
    } else {
      growth += ShortEscapeLetter(*at) != 0 ? 1 : kUnicodeEscapeSize - 1;
    }
  }
  return growth;
}

std::size_t JsonStringSize(const std::wstring& text) {
  const wchar_t* at = text.data();
  const wchar_t* const end = at + text.size();
  std::size_t quotes_and_backslashes = 0;
  Unit rare = 0;
  for (; HasFullBlock(at, end, kCountBlock); at += kCountBlock) {
    Unit block_quotes = 0;
    for (std::size_t k = 0; k < kCountBlock; ++k) {
      block_quotes += IsQuoteOrBackslash(UnitAt(at + k));
      rare |= IsRare(UnitAt(at + k));
    }
    quotes_and_backslashes += block_quotes;
  }
  for (; at < end; ++at) {
    quotes_and_backslashes += IsQuoteOrBackslash(UnitAt(at));
    rare |= IsRare(UnitAt(at));
  }
  const std::size_t growth = rare != 0 ? EscapeGrowth(text.data(), end) : quotes_and_backslashes;
  return 2 + text.size() + growth;  // the quotation marks, every unit, the escapes
}

wchar_t* WriteUnits(wchar_t* out, const wchar_t* units, std::size_t count) {
  std::memcpy(out, units, count * sizeof(wchar_t));
  return out + count;
}

// The unit at `at`, which needs attention, and its pair's second half if it
// starts one; `at` moves past what was written.
wchar_t* WriteAttentionUnit(wchar_t* out, const wchar_t*& at, const wchar_t* end) {
  if (StartsSurrogatePair(at, end)) {
    at += 2;
    return WriteUnits(out, at - 2, 2);
  }
  const wchar_t unit = *at++;
  *out++ = L'\\';
  if (const wchar_t letter = ShortEscapeLetter(unit)) {
    *out++ = letter;
    return out;
  }
  *out++ = L'u';
  for (int shift = 12; shift >= 0; shift -= 4) {
    *out++ = kHexDigits[(static_cast<Unit>(unit) >> shift) & 0xF];
  }
  return out;
}

// Everything JSON requires is escaped; other characters, valid surrogate
// pairs included, are written as themselves. A block with nothing to escape
// is copied in one step; one that has something, unit by unit.
wchar_t* WriteJsonString(wchar_t* out, const std::wstring& text) {
  const wchar_t* at = text.data();
  const wchar_t* const end = at + text.size();
  *out++ = L'"';
  while (HasFullBlock(at, end, kCopyBlock)) {
    Unit attention = 0;
    for (std::size_t k = 0; k < kCopyBlock; ++k) attention |= NeedsAttention(UnitAt(at + k));
    if (attention == 0) {
      out = WriteUnits(out, at, kCopyBlock);
      at += kCopyBlock;
      continue;
    }
    const wchar_t* const block_end = at + kCopyBlock;
    while (at < block_end) {
      if (IsQuoteOrBackslash(UnitAt(at))) {  // the common escapes, in paths
        *out++ = L'\\';
        *out++ = *at++;
      } else if (NeedsAttention(UnitAt(at))) {
        out = WriteAttentionUnit(out, at, end);  // may take a pair across the block's end
      } else {
        *out++ = *at++;
      }
    }
  }
  while (at < end) {
    if (NeedsAttention(UnitAt(at))) {
      out = WriteAttentionUnit(out, at, end);
    } else {
      *out++ = *at++;
    }
  }
  *out++ = L'"';
  return out;
}

// The measuring pass: only sizes.
struct SizeSink {
  std::size_t size = 0;
  template <std::size_t N>
  void Literal(const wchar_t (&)[N]) {
    size += N - 1;
  }
  void String(const std::wstring& text) { size += JsonStringSize(text); }
};

// The writing pass, into a buffer the measuring pass sized.
struct BufferSink {
  wchar_t* out;
  template <std::size_t N>
  void Literal(const wchar_t (&text)[N]) {
    out = WriteUnits(out, text, N - 1);
  }
  void String(const std::wstring& text) { out = WriteJsonString(out, text); }
};

template <typename Sink>
void WriteDocument(Sink& sink, const ShareData& data) {
  sink.Literal(L"{");
  const std::wstring* content = data.uri ? &*data.uri : data.text ? &*data.text : nullptr;
  if (content != nullptr) {
    sink.Literal(L"\"content\":");
    sink.String(*content);
  }
  if (data.item_paths) {
    if (content != nullptr) sink.Literal(L",");
    sink.Literal(L"\"attachments\":[");
    bool first = true;
    for (const std::wstring& path : *data.item_paths) {
      if (!first) sink.Literal(L",");
      first = false;
      sink.Literal(L"{\"type\":");
      sink.Literal(kAttachmentType);
      sink.Literal(L",\"path\":");
      sink.String(path);
      sink.Literal(L"}");
    }
    sink.Literal(L"]");
  }
  sink.Literal(L"}");
}

}  // namespace

std::wstring BuildSharePayload(const ShareData& data) {
  SizeSink measured;
  WriteDocument(measured, data);
  std::wstring out(measured.size, L'\0');
  BufferSink writer{&out[0]};
  WriteDocument(writer, data);
  return out;
}
