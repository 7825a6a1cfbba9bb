// Writes share records and their payloads for an independent JSON parser to
// check (check_share_payloads.py). Each record is a few lines:
//   T <hex>         the text, UTF-16 code units, 4 hex digits each ('-' if absent)
//   U <hex>         the URI, likewise
//   I <count>       the number of item paths ('-' if absent), then
//   P <hex>         one line per path
//   J <hex>         the payload after ToUtf8, as hex bytes
// The first line is the number of records.
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "share/share_payload.h"

namespace orvat::test {

namespace {

constexpr unsigned kSeed = 20240613;
constexpr int kRandomRecords = 4000;

std::string HexUnits(const std::wstring& text) {
  std::string hex;
  char unit[8];
  for (wchar_t c : text) {
    std::snprintf(unit, sizeof unit, "%04x", static_cast<unsigned>(c));
    hex += unit;
  }
  return hex;
}

std::string HexBytes(const std::string& bytes) {
  std::string hex;
  char byte[4];
  for (unsigned char c : bytes) {
    std::snprintf(byte, sizeof byte, "%02x", c);
    hex += byte;
  }
  return hex;
}

void WriteField(std::FILE* out, char tag, const std::optional<std::wstring>& field) {
  std::fprintf(out, "%c %s\n", tag, field ? HexUnits(*field).c_str() : "-");
}

void WriteRecord(std::FILE* out, const orvat::ShareData& data) {
  WriteField(out, 'T', data.text);
  WriteField(out, 'U', data.uri);
  if (data.itemPaths) {
    std::fprintf(out, "I %zu\n", data.itemPaths->size());
    for (const std::wstring& path : *data.itemPaths) {
      std::fprintf(out, "P %s\n", HexUnits(path).c_str());
    }
  } else {
    std::fprintf(out, "I -\n");
  }
  std::fprintf(out, "J %s\n",
               HexBytes(orvat::ToUtf8(orvat::BuildSharePayload(data).c_str())).c_str());
}

// The hand-picked shapes: the same ones the exact-text tests use, so the
// parser confirms what those tests pin down.
std::vector<orvat::ShareData> FixedRecords() {
  using Paths = std::vector<std::wstring>;
  return {
      {},
      {L"", std::nullopt, std::nullopt},
      {L"hello", std::nullopt, std::nullopt},
      {L"a link", L"https://example.com/x?y=1", std::nullopt},
      {std::nullopt, std::nullopt, Paths{}},
      {std::nullopt, std::nullopt, Paths{L"a", L"", L"b"}},
      {std::nullopt, std::nullopt, Paths{L"x", L"x"}},
      {L"see these", std::nullopt, Paths{L"C:\\Temp\\a.txt", L"D:\\Photos"}},
      {L"x\xD800y", L"\xDC00", Paths{L"\xD83D\xDE00\xD83D", L"\xDE00"}},
  };
}

class RandomShares {
 public:
  orvat::ShareData Next() {
    orvat::ShareData data;
    if (Chance(3, 4)) data.text = String();
    if (Chance(1, 3)) data.uri = String();
    if (Chance(1, 2)) {
      data.itemPaths.emplace();
      const int count = Between(0, 6);
      for (int i = 0; i < count; ++i) data.itemPaths->push_back(String());
    }
    return data;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  bool Chance(int in, int of) { return Between(1, of) <= in; }

  // Mostly the characters that need care: quotes, backslashes, every control
  // character, BMP and astral characters, lone and misordered surrogates.
  std::wstring String() {
    std::wstring text;
    const int length = Between(0, 24);
    for (int i = 0; i < length; ++i) {
      switch (Between(0, 8)) {
        case 0:
          text += L'"';
          break;
        case 1:
          text += L'\\';
          break;
        case 2:
          text += static_cast<wchar_t>(Between(0x00, 0x1F));
          break;
        case 3:
          text += static_cast<wchar_t>(Between(0x20, 0x7F));
          break;
        case 4:
          text += static_cast<wchar_t>(Between(0x80, 0xD7FF));
          break;
        case 5:
          text += static_cast<wchar_t>(Between(0xE000, 0xFFFF));
          break;
        case 6: {
          const int astral = Between(0x10000, 0x10FFFF) - 0x10000;
          text += static_cast<wchar_t>(0xD800 + (astral >> 10));
          text += static_cast<wchar_t>(0xDC00 + (astral & 0x3FF));
          break;
        }
        case 7:
          text += static_cast<wchar_t>(Between(0xD800, 0xDBFF));
          break;
        default:
          text += static_cast<wchar_t>(Between(0xDC00, 0xDFFF));
          break;
      }
    }
    return text;
  }

  std::mt19937 engine_{kSeed};
};

}  // namespace

}  // namespace orvat::test

int main(int argc, char** argv) {
  using namespace orvat::test;
  if (argc != 2) {
    std::fprintf(stderr, "usage: share_payload_dump <output file>\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const std::vector<orvat::ShareData> fixed = FixedRecords();
  std::fprintf(out, "%zu\n", fixed.size() + kRandomRecords);
  for (const orvat::ShareData& data : fixed) WriteRecord(out, data);
  RandomShares random;
  for (int i = 0; i < kRandomRecords; ++i) WriteRecord(out, random.Next());
  return std::fclose(out) == 0 ? 0 : 1;
}
