// Test builds of the executable link these share queries instead of the
// platform's, so that start-up's share step runs without a package.
#include <windows.h>

#include <objbase.h>

#include <cstdio>

#include "share/share_step.h"
#include "share_testing/test_share_payload.h"

namespace orvat::test {

ShareData TestShareData() {
  ShareData data;
  data.text = L"say \"hi\" \\ C:\\ line\nnext\tcol \u00e9t\u00e9 \U0001F600 lone\xD800 end";
  data.itemPaths = std::vector<std::wstring>{
      L"C:\\Temp\\a \"b\".txt",
      L"",
      L"D:\\Fotos\\\u00dcber \U0001F4F7",
      L"E:\\odd\xDC01.bin",
  };
  return data;
}

// Byte by byte: the text, escaped; then the four attachments. Each lone
// surrogate is a \u escape; everything else beyond ASCII is raw UTF-8.
const char kTestSharePayloadUtf8[] =
    "{\"content\":\"say \\\"hi\\\" \\\\ C:\\\\ line\\nnext\\tcol "
    "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 lone\\ud800 end\","
    "\"attachments\":["
    "{\"type\":3,\"path\":\"C:\\\\Temp\\\\a \\\"b\\\".txt\"},"
    "{\"type\":3,\"path\":\"\"},"
    "{\"type\":3,\"path\":\"D:\\\\Fotos\\\\\xC3\x9C"
    "ber \xF0\x9F\x93\xB7\"},"
    "{\"type\":3,\"path\":\"E:\\\\odd\\udc01.bin\"}"
    "]}";

}  // namespace orvat::test

// The product declares the queries; test builds of the executable link these
// in place of the platform's, so they keep the product's namespace.
namespace orvat {

namespace {

// The real step reads the activation through the Windows Runtime, which needs
// the UI thread to be a single-threaded apartment by then; the step's first
// call says on stderr what it found, for the test to read.
const char* ApartmentOfThisThread() {
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  if (FAILED(CoGetApartmentType(&type, &qualifier))) return "none";
  return type == APTTYPE_STA || type == APTTYPE_MAINSTA ? "single-threaded" : "not single-threaded";
}

bool ReportsPackaged() {
  std::fprintf(stderr, "share step apartment: %s\n", ApartmentOfThisThread());
  std::fflush(stderr);
  return true;
}

std::wstring ReadTestPayload() { return BuildSharePayload(test::TestShareData()); }

}  // namespace

const ShareQueries& StartupShareQueries() {
  static const ShareQueries queries = {&ReportsPackaged, &ReadTestPayload};
  return queries;
}

}  // namespace orvat
