// The window's plain decision: which look its frame takes.
#include <gtest/gtest.h>

#include <optional>

#include "host/theme_decision.h"

namespace orvat {

namespace {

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

}  // namespace

}  // namespace orvat
