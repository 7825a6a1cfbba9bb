// The payload document: exact text for the shapes the app relies on, escapes,
// and large shares.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "share/share_payload.h"

namespace orvat::test {

namespace {

using Paths = std::vector<std::wstring>;

// One row of the exact-text table. The braces of `data` fill text, URI and item paths in that
// order, so a row that leaves one out needs `std::nullopt` in its place.
struct PayloadCase {
  const char* name;
  ShareData data;
  // Compared by content, because the other side of the EXPECT_EQ is a std::wstring.
  const wchar_t* expected;
};

// The rows separate absent from empty: a `nullopt` field leaves its key out, while a present empty
// one is still written, so `L""` gives `"content":""` and `Paths{}` gives `"attachments":[]`. Text
// and URI share the one `content` key.
const PayloadCase kPayloadCases[] = {
    {"nothing offered", {}, L"{}"},
    {"empty text", {L"", std::nullopt, std::nullopt}, L"{\"content\":\"\"}"},
    {"plain text", {L"hello", std::nullopt, std::nullopt}, L"{\"content\":\"hello\"}"},
    {"URI wins over text",
     {L"a link", L"https://example.com/x?y=1", std::nullopt},
     L"{\"content\":\"https://example.com/x?y=1\"}"},
    {"empty URI still wins", {L"text", L"", std::nullopt}, L"{\"content\":\"\"}"},
    {"URI alone", {std::nullopt, L"mailto:a@b.c", std::nullopt}, L"{\"content\":\"mailto:a@b.c\"}"},
    {"empty item list", {std::nullopt, std::nullopt, Paths{}}, L"{\"attachments\":[]}"},
    {"empty path kept in its place",
     {std::nullopt, std::nullopt, Paths{L"a", L"", L"b"}},
     L"{\"attachments\":[{\"type\":3,\"path\":\"a\"},{\"type\":3,\"path\":\"\"},"
     L"{\"type\":3,\"path\":\"b\"}]}"},
    {"duplicates kept",
     {std::nullopt, std::nullopt, Paths{L"x", L"x"}},
     L"{\"attachments\":[{\"type\":3,\"path\":\"x\"},{\"type\":3,\"path\":\"x\"}]}"},
    {"files and folder with text",
     {L"see these", std::nullopt, Paths{L"C:\\Temp\\a.txt", L"D:\\Photos"}},
     L"{\"content\":\"see these\",\"attachments\":[{\"type\":3,\"path\":\"C:\\\\Temp\\\\a.txt\"},"
     L"{\"type\":3,\"path\":\"D:\\\\Photos\"}]}"},
    {"everything",
     {L"t", L"u", Paths{L"p"}},
     L"{\"content\":\"u\",\"attachments\":[{\"type\":3,\"path\":\"p\"}]}"},
    {"paths written as delivered",
     {std::nullopt, std::nullopt, Paths{L" C:/Mixed\\Case/ "}},
     L"{\"attachments\":[{\"type\":3,\"path\":\" C:/Mixed\\\\Case/ \"}]}"},
};

// Whole-string equality also fixes what a JSON parser would let pass: `content` before
// `attachments`, `type` before `path`, and no whitespace between tokens.
TEST(SharePayload, BuildsTheDocumentForEachShape) {
  for (const PayloadCase& c : kPayloadCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildSharePayload(c.data), c.expected);
  }
}

struct EscapeCase {
  const char* name;
  // A std::wstring rather than a pointer, since one case holds a null unit that would end a C
  // string early.
  std::wstring text;
  std::wstring expected;  // the JSON string, quotes included
};

std::vector<EscapeCase> EscapeCases() {
  return {
      {"quotation mark and backslash", L"a\"b\\c", L"\"a\\\"b\\\\c\""},
      {"short control escapes", L"\b\f\n\r\t", L"\"\\b\\f\\n\\r\\t\""},
      {"other control characters", std::wstring(L"\x01\x1F", 2) + std::wstring(1, L'\0'),
       L"\"\\u0001\\u001f\\u0000\""},
      {"the last control character alone", L"\x1F", L"\"\\u001f\""},
      {"space, slash and DEL need no escape", L" /\x7F", L"\" /\x7F\""},
      {"the neighbours of the surrogates need none", L"\xD7FF\xE000", L"\"\xD7FF\xE000\""},
      {"BMP characters as themselves", L"\u00e9\u4e2d\uFFFF", L"\"\u00e9\u4e2d\uFFFF\""},
      {"surrogate pair as itself", L"\xD83D\xDE00", L"\"\xD83D\xDE00\""},
      {"lone high surrogate", L"a\xD800z", L"\"a\\ud800z\""},
      {"lone low surrogate", L"\xDFFF", L"\"\\udfff\""},
      {"high surrogate at the end", L"a\xDBFF", L"\"a\\udbff\""},
      {"low before high", L"\xDC00\xD800", L"\"\\udc00\\ud800\""},
      {"two highs, then a pair", L"\xD800\xD800\xDC00", L"\"\\ud800\xD800\xDC00\""},
  };
}

TEST(SharePayload, EscapesWhatJsonRequiresAndLoneSurrogates) {
  for (const EscapeCase& c : EscapeCases()) {
    SCOPED_TRACE(c.name);
    // Each case goes through both places a string can appear, content and path, against the same
    // expected text.
    ShareData text_only;
    text_only.text = c.text;
    EXPECT_EQ(BuildSharePayload(text_only), L"{\"content\":" + c.expected + L"}");
    ShareData path_only;
    path_only.itemPaths = Paths{c.text};
    EXPECT_EQ(BuildSharePayload(path_only),
              L"{\"attachments\":[{\"type\":3,\"path\":" + c.expected + L"}]}");
  }
}

// The builder looks at text several units at a time; an escape must come out
// the same wherever it falls: at the start, middle or end of such a group, a
// pair split across two groups, in a text shorter than a group or in the
// leftover units after the last whole group.
TEST(SharePayload, EscapesTheSameWhereverTheyFallInALongerText) {
  // Paddings 0 to 40 start the case at every offset of any group of up to 41 units.
  constexpr size_t kLongestPadding = 40;
  for (const EscapeCase& c : EscapeCases()) {
    for (size_t before = 0; before <= kLongestPadding; ++before) {
      for (const size_t after : {size_t{0}, size_t{1}, size_t{7}, size_t{16}, size_t{33}}) {
        SCOPED_TRACE(testing::Message()
                     << c.name << ", " << before << " before, " << after << " after");
        // The padding letters need no escape and are no surrogates, so they neither change in the
        // output nor pair with a lone surrogate at the edge of the case.
        const std::wstring head(before, L'h');
        const std::wstring tail(after, L't');
        ShareData data;
        data.itemPaths = Paths{head + c.text + tail};
        const std::wstring quoted_inside = c.expected.substr(1, c.expected.size() - 2);
        EXPECT_EQ(BuildSharePayload(data), L"{\"attachments\":[{\"type\":3,\"path\":\"" + head +
                                               quoted_inside + tail + L"\"}]}");
      }
    }
  }
}

// The strict conversion would turn the whole "--share" argument into an empty
// string if a lone surrogate were written as itself.
TEST(SharePayload, LoneSurrogatesSurviveTheStrictUtf8Conversion) {
  ShareData data;
  // Lone surrogates go in both as text and as a path, next to a real pair that must still come out
  // as its four UTF-8 bytes, F0 9F 98 80.
  data.text = L"x\xD800y";
  data.itemPaths = Paths{L"\xDC00", L"C:\\\xD83D\xDE00"};
  EXPECT_EQ(ToUtf8(BuildSharePayload(data).c_str()),
            "{\"content\":\"x\\ud800y\",\"attachments\":[{\"type\":3,\"path\":\"\\udc00\"},"
            "{\"type\":3,\"path\":\"C:\\\\\xF0\x9F\x98\x80\"}]}");
}

TEST(SharePayload, HandlesAHundredThousandItems) {
  constexpr size_t kItems = 100000;
  ShareData data;
  // Makes the list present but empty; the loop dereferences the optional and needs it to hold a
  // value.
  data.itemPaths.emplace();
  for (size_t i = 0; i < kItems; ++i) {
    data.itemPaths->push_back(L"C:\\Shared\\file" + std::to_wstring(i) + L".txt");
  }
  const std::wstring payload = BuildSharePayload(data);

  const std::wstring first = L"{\"type\":3,\"path\":\"C:\\\\Shared\\\\file0.txt\"}";
  // The last index is `kItems` - 1, so this literal must change along with `kItems`.
  const std::wstring last = L"{\"type\":3,\"path\":\"C:\\\\Shared\\\\file99999.txt\"}";
  // 16 is the length of `{"attachments":[`.
  EXPECT_EQ(payload.compare(0, 16 + first.size(), L"{\"attachments\":[" + first), 0);
  // The 2 covers the closing `]}`.
  EXPECT_EQ(payload.substr(payload.size() - last.size() - 2), last + L"]}");
  size_t objects = 0;
  // Counts the objects by their opening text, which no path here contains. This covers the middle
  // of the list, where an item lost or written twice would escape the checks of both ends.
  for (size_t at = payload.find(L"{\"type\":3,"); at != std::wstring::npos;
       at = payload.find(L"{\"type\":3,", at + 1)) {
    ++objects;
  }
  EXPECT_EQ(objects, kItems);
}

}  // namespace

}  // namespace orvat::test
