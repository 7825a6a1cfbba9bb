// The window's plain decision: which look its frame takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "host/theme_decision.h"

namespace orvat::test {

namespace {

// Checks a pure mapping against a table: a stored 0 gives 1 (dark), the other numbers tried give
// 0, and an absent value stays absent, so a caller can tell a light choice from no choice.
TEST(DarkModeForThemeValue, FollowsTheUsersAppTheme) {
  const struct {
    const char* name;
    std::optional<uint32_t> apps_use_light_theme;
    std::optional<int32_t> dark;
  } cases[] = {
      {"0 is dark", 0u, 1},
      {"1 is light", 1u, 0},
      {"anything but 0 is light", 2u, 0},
      {"the largest value is light", UINT32_MAX, 0},
      {"no value leaves the window alone", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DarkModeForThemeValue(c.apps_use_light_theme), c.dark);
  }
}

}  // namespace

}  // namespace orvat::test
