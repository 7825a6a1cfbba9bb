// The bottom library: DPI scaling, the UTF-8 conversion, failure lines, the
// typed look-up and the COM apartment's balance.
#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <thread>

#include "base/dpi_scale.h"
#include "base/owned_handles.h"
#include "base/proc_address.h"
#include "base/system_error.h"
#include "base/utf8.h"

namespace orvat::test {

namespace {

TEST(ScaleToDpi, ScalesFirstThenTruncatesTowardZeroAndSaturates) {
  struct Case {
    int32_t logical;
    unsigned dpi;
    int32_t physical;
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const Case cases[] = {
      // The window's origin and size at each DPI the tests run at.
      {10, 96, 10},
      {500, 96, 500},
      {600, 96, 600},
      {10, 120, 12},
      {500, 120, 625},
      {600, 120, 750},  // 12.5 truncates toward zero
      {10, 144, 15},
      {500, 144, 750},
      {600, 144, 900},
      {10, 192, 20},
      {500, 192, 1000},
      {600, 192, 1200},
      // Size limits.
      {400, 120, 500},
      {300, 144, 450},
      {480, 98, 489},  // 480 * 98 / 96 would be 490
      {1, 120, 1},
      {0, 192, 0},
      // A monitor left of the primary one has negative coordinates.
      {-10, 120, -12},
      {-1, 98, -1},
      {-7, 144, -10},
      {-480, 98, -489},
      // Out of the 32-bit range: saturated, never wrapped.
      {kMax, 96, kMax},
      {kMax, 192, kMax},
      {kMin, 192, kMin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleToDpi(c.logical, c.dpi), c.physical) << c.logical << " at " << c.dpi;
  }
}

TEST(ToUtf8, ConvertsStrictly) {
  const struct {
    const wchar_t* text;
    std::string utf8;
  } cases[] = {
      {nullptr, ""},
      {L"", ""},
      {L"plain", "plain"},
      {L"caf\u00e9", "caf\xc3\xa9"},
      {L"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
      {L"\xd83d\xde00", "\xf0\x9f\x98\x80"},  // a surrogate pair: one 4-byte sequence
      {L"a\xd800z", ""},                      // unpaired high surrogate
      {L"a\xdc00", ""},                       // unpaired low surrogate
      {L"\xde00\xd83d", ""},                  // a pair in the wrong order
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf8(c.text), c.utf8);
  }
}

TEST(ReportSystemFailure, WritesOneLineNamingTheCallAndTheError) {
  EXPECT_EQ(SystemErrorText(ERROR_FILE_NOT_FOUND).find('\n'), std::string::npos);
  EXPECT_FALSE(SystemErrorText(ERROR_FILE_NOT_FOUND).empty());

  testing::internal::CaptureStderr();
  ReportSystemFailure("CreateWindowExW", ERROR_CANNOT_FIND_WND_CLASS);
  const std::string line = testing::internal::GetCapturedStderr();
  const std::string expected_start = "CreateWindowExW failed with error 1407: ";
  EXPECT_EQ(line.compare(0, expected_start.size(), expected_start), 0) << line;
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
  EXPECT_GT(line.size(), expected_start.size() + 1) << "the system's text follows";
}

TEST(ProcAddress, TypedOrNull) {
  using GetTickCountFn = DWORD(WINAPI*)();
  const auto tick_count = LoadedProcAddress<GetTickCountFn>(L"kernel32.dll", "GetTickCount");
  ASSERT_NE(tick_count, nullptr);
  EXPECT_GT(tick_count(), 0u);
  EXPECT_EQ(LoadedProcAddress<GetTickCountFn>(L"kernel32.dll", "NoSuchExport"), nullptr);
  EXPECT_EQ(LoadedProcAddress<GetTickCountFn>(L"not-loaded.dll", "GetTickCount"), nullptr);
}

// The thread's apartment, or an error when it has none.
HRESULT ApartmentOf(APTTYPE* type) {
  APTTYPEQUALIFIER qualifier;
  return CoGetApartmentType(type, &qualifier);
}

TEST(ComApartment, UninitialisesOnlyWhatItInitialised) {
  std::thread([] {
    APTTYPE type;
    {
      const ComApartment outer(COINIT_APARTMENTTHREADED);
      EXPECT_EQ(outer.result(), S_OK);
      {
        // Asked again on the same thread: S_FALSE, balanced too.
        const ComApartment again(COINIT_APARTMENTTHREADED);
        EXPECT_EQ(again.result(), S_FALSE);
        // Another model: refused, and so not balanced.
        const ComApartment refused(COINIT_MULTITHREADED);
        EXPECT_EQ(refused.result(), RPC_E_CHANGED_MODE);
      }
      ASSERT_EQ(ApartmentOf(&type), S_OK) << "the refusal did not end the apartment";
      EXPECT_TRUE(type == APTTYPE_STA || type == APTTYPE_MAINSTA) << type;
    }
    EXPECT_NE(ApartmentOf(&type), S_OK) << "left when the last owner went";
  }).join();
}

}  // namespace

}  // namespace orvat::test
