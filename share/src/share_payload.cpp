#include "share/share_payload.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace orvat {

namespace {

constexpr wchar_t kHexDigits[] = L"0123456789abcdef";
constexpr std::size_t kUnicodeEscapeSize = 6;  // \uXXXX

// Files and folders alike; what 3 stands for is the app's to define.
constexpr wchar_t kAttachmentType[] = L"3";

// Text is looked at one 16-byte vector of units at a time (SSE2, which every
// x86-64 processor has), all units of a vector classified at once. Measuring
// counts quotation marks and backslashes a vector at a time and goes unit by
// unit only for a string with control characters or surrogates. Writing
// copies a vector with nothing to escape in one step and one with something
// unit by unit: escapes are common in paths (every backslash), and going from
// escape to escape (store the vector, skip to its first escape) measured
// slower there than a well-predicted walk over the few units of a vector.

// Unsigned, so that a difference wraps around instead of going negative.
using Unit = std::make_unsigned_t<wchar_t>;

Unit UnitAt(const wchar_t* at) { return static_cast<Unit>(*at); }
bool IsSurrogate(Unit unit) { return static_cast<Unit>(unit - 0xD800u) < 0x800u; }
bool IsHighSurrogate(Unit unit) { return static_cast<Unit>(unit - 0xD800u) < 0x400u; }
bool IsLowSurrogate(Unit unit) { return static_cast<Unit>(unit - 0xDC00u) < 0x400u; }

// 1 where a unit is anything but itself in a JSON string: a character JSON
// requires escaped, or half of a surrogate pair (itself only when its other
// half is next to it).
Unit AttentionMask(Unit unit) {
  return static_cast<Unit>((unit < 0x20) | (unit == L'"') | (unit == L'\\') | IsSurrogate(unit));
}

// 1 for the two characters that are common in paths and need an escape.
Unit QuoteOrBackslashMask(Unit unit) { return static_cast<Unit>((unit == L'"') | (unit == L'\\')); }

// 1 for the units whose escape is \uXXXX or that may be half of a pair: rare
// in real text, so a string holding any is measured unit by unit.
Unit RareMask(Unit unit) { return static_cast<Unit>((unit < 0x20) | IsSurrogate(unit)); }

// The vector operations for a unit size: 2 bytes where wchar_t is UTF-16
// (Windows), 4 where it is wider. Every lane of a class mask is all ones where
// its unit belongs to the class, all zeros where it does not. A unit a class
// takes in wrongly would only send its vector the slow way; one it leaves out
// would be written unescaped.
template <std::size_t UnitSize>
struct Lanes;

template <>
struct Lanes<2> {
  static __m128i Same(std::uint16_t unit) { return _mm_set1_epi16(static_cast<short>(unit)); }
  static __m128i Equal(__m128i units, std::uint16_t unit) {
    return _mm_cmpeq_epi16(units, Same(unit));
  }
  static __m128i Control(__m128i units) {  // below 0x20: nothing is left above 0x1F
    return _mm_cmpeq_epi16(_mm_subs_epu16(units, Same(0x1F)), _mm_setzero_si128());
  }
  static __m128i Surrogate(__m128i units) {
    return _mm_cmpeq_epi16(_mm_and_si128(units, Same(0xF800)), Same(0xD800));
  }
  static __m128i Index() { return _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7); }
  static __m128i Greater(__m128i a, __m128i b) { return _mm_cmpgt_epi16(a, b); }
};

template <>
struct Lanes<4> {
  static __m128i Same(std::uint32_t unit) { return _mm_set1_epi32(static_cast<int>(unit)); }
  static __m128i Equal(__m128i units, std::uint32_t unit) {
    return _mm_cmpeq_epi32(units, Same(unit));
  }
  static __m128i Control(__m128i units) {  // an unsigned comparison, from a signed one
    const __m128i bias = Same(0x80000000u);
    return _mm_cmplt_epi32(_mm_xor_si128(units, bias), _mm_xor_si128(Same(0x20), bias));
  }
  static __m128i Surrogate(__m128i units) {
    return _mm_cmpeq_epi32(_mm_and_si128(units, Same(0xFFFFF800u)), Same(0xD800));
  }
  static __m128i Index() { return _mm_setr_epi32(0, 1, 2, 3); }
  static __m128i Greater(__m128i a, __m128i b) { return _mm_cmpgt_epi32(a, b); }
};

using UnitLanes = Lanes<sizeof(wchar_t)>;
constexpr std::size_t kVectorBytes = sizeof(__m128i);
constexpr std::size_t kVectorUnits = kVectorBytes / sizeof(wchar_t);

__m128i LoadUnits(const wchar_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

__m128i QuoteOrBackslashLanes(__m128i units) {
  return _mm_or_si128(UnitLanes::Equal(units, L'"'), UnitLanes::Equal(units, L'\\'));
}

__m128i RareLanes(__m128i units) {
  return _mm_or_si128(UnitLanes::Control(units), UnitLanes::Surrogate(units));
}

bool AnyNeedsAttention(__m128i units) {
  return _mm_movemask_epi8(_mm_or_si128(QuoteOrBackslashLanes(units), RareLanes(units))) != 0;
}

// Where the unit at `at` stands for itself: the first half of a surrogate
// pair whose second half follows.
bool StartsSurrogatePair(const wchar_t* at, const wchar_t* end) {
  return IsHighSurrogate(UnitAt(at)) && at + 1 < end && IsLowSurrogate(UnitAt(at + 1));
}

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

// The units beyond the text's own that its escapes add, unit by unit.
std::size_t EscapeGrowth(const wchar_t* at, const wchar_t* end) {
  std::size_t growth = 0;
  for (; at < end; ++at) {
    if (!AttentionMask(UnitAt(at))) continue;
    if (StartsSurrogatePair(at, end)) {
      ++at;
    } else {
      growth += ShortEscapeLetter(*at) != 0 ? 1 : kUnicodeEscapeSize - 1;
    }
  }
  return growth;
}

// Counts in 64-bit halves, so that no string is too long for them.
__m128i AddOnePerLane(__m128i sum, __m128i lanes) {
  const __m128i ones = _mm_and_si128(lanes, UnitLanes::Same(1));
  return _mm_add_epi64(sum, _mm_sad_epu8(ones, _mm_setzero_si128()));
}

std::size_t SumOfHalves(__m128i sums) {
  return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

std::size_t JsonStringSize(const std::wstring& text) {
  const wchar_t* at = text.data();
  const wchar_t* const end = at + text.size();
  __m128i quotes_and_backslashes = _mm_setzero_si128();
  __m128i rare = _mm_setzero_si128();
  for (; end - at >= static_cast<std::ptrdiff_t>(kVectorUnits); at += kVectorUnits) {
    const __m128i units = LoadUnits(at);
    quotes_and_backslashes = AddOnePerLane(quotes_and_backslashes, QuoteOrBackslashLanes(units));
    rare = _mm_or_si128(rare, RareLanes(units));
  }
  if (at != end && text.size() >= kVectorUnits) {
    // The last vector of the text, overlapping what was counted: only the
    // lanes past the overlap count.
    const std::size_t overlap = kVectorUnits - static_cast<std::size_t>(end - at);
    const __m128i units = LoadUnits(end - kVectorUnits);
    const __m128i fresh =
        UnitLanes::Greater(UnitLanes::Index(), UnitLanes::Same(static_cast<Unit>(overlap - 1)));
    quotes_and_backslashes =
        AddOnePerLane(quotes_and_backslashes, _mm_and_si128(fresh, QuoteOrBackslashLanes(units)));
    rare = _mm_or_si128(rare, _mm_and_si128(fresh, RareLanes(units)));
    at = end;
  }
  std::size_t growth = SumOfHalves(quotes_and_backslashes);
  Unit rare_unit = 0;
  for (; at < end; ++at) {  // a text shorter than a vector
    growth += QuoteOrBackslashMask(UnitAt(at));
    rare_unit |= RareMask(UnitAt(at));
  }
  if (rare_unit != 0 || _mm_movemask_epi8(rare) != 0) growth = EscapeGrowth(text.data(), end);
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
// pairs included, are written as themselves. A vector with nothing to escape
// is copied in one step; one with something, unit by unit.
wchar_t* WriteJsonString(wchar_t* out, const std::wstring& text) {
  const wchar_t* at = text.data();
  const wchar_t* const end = at + text.size();
  *out++ = L'"';
  while (end - at >= static_cast<std::ptrdiff_t>(kVectorUnits)) {
    const __m128i units = LoadUnits(at);
    if (!AnyNeedsAttention(units)) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), units);
      out += kVectorUnits;
      at += kVectorUnits;
      continue;
    }
    const wchar_t* const vector_end = at + kVectorUnits;
    while (at < vector_end) {
      if (QuoteOrBackslashMask(UnitAt(at))) {  // the common escapes, in paths
        *out++ = L'\\';
        *out++ = *at++;
      } else if (AttentionMask(UnitAt(at))) {
        out = WriteAttentionUnit(out, at, end);  // may take a pair across the vector's end
      } else {
        *out++ = *at++;
      }
    }
  }
  while (at < end) {
    if (AttentionMask(UnitAt(at))) {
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
  if (data.itemPaths) {
    if (content != nullptr) sink.Literal(L",");
    sink.Literal(L"\"attachments\":[");
    bool first = true;
    for (const std::wstring& path : *data.itemPaths) {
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
  const auto write = [&data](wchar_t* buffer, std::size_t size) {
    BufferSink writer{buffer};
    WriteDocument(writer, data);
    return size;
  };
  std::wstring out;
#if defined(__cpp_lib_string_resize_and_overwrite)
  // Sized without being filled first: the writing pass fills every unit.
  out.resize_and_overwrite(measured.size, write);
#else
  out.resize(measured.size);
  write(&out[0], measured.size);
#endif
  return out;
}

}  // namespace orvat
