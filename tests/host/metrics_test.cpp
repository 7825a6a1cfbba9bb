// The plain decisions of start-up and the window: DPI scaling, the theme
// flag and the UTF-8 conversion.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/utf8.h"
#include "host/window_metrics.h"

namespace {

struct ScalingCase {
  unsigned dpi;
  int32_t x, y, width, height;
};

constexpr ScalingCase kScalingCases[] = {
    {96, 10, 10, 500, 600},
    {120, 12, 12, 625, 750},  // 12.5 truncates toward zero
    {144, 15, 15, 750, 900},
    {192, 20, 20, 1000, 1200},
};

TEST(ScaleToPhysical, LogicalOriginAndSizeAtEachDpi) {
  for (const ScalingCase& c : kScalingCases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(ScaleToPhysical(10, c.dpi), c.x);
    EXPECT_EQ(ScaleToPhysical(10, c.dpi), c.y);
    EXPECT_EQ(ScaleToPhysical(500, c.dpi), c.width);
    EXPECT_EQ(ScaleToPhysical(600, c.dpi), c.height);
  }
}

TEST(ScaleToPhysical, TruncatesTowardZeroForNegativeValues) {
  // A monitor left of the primary one has negative coordinates.
  EXPECT_EQ(ScaleToPhysical(-10, 120), -12);  // -12.5
  EXPECT_EQ(ScaleToPhysical(-1, 98), -1);     // -1.02
  EXPECT_EQ(ScaleToPhysical(0, 192), 0);
}

TEST(DarkModeForThemeValue, FollowsTheUsersAppTheme) {
  const struct {
    std::optional<uint32_t> apps_use_light_theme;
    std::optional<int32_t> dark;
  } cases[] = {
      {0u, 1},
      {1u, 0},
      {2u, 0},  // anything but 0 is light
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DarkModeForThemeValue(c.apps_use_light_theme), c.dark);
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

}  // namespace
