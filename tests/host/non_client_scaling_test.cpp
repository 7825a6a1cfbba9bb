// The window's plain decision: whether it asks for its frame to follow the DPI.
#include <gtest/gtest.h>

#include "host/non_client_scaling.h"

namespace orvat::test {

namespace {

TEST(AsksForNonClientScaling, OnlyWherePerMonitorV1LeavesTheFrameBehind) {
  const struct {
    WindowDpiAwareness awareness;
    bool asks;
  } cases[] = {
      {WindowDpiAwareness::kPerMonitor, true},     // the frame keeps its first DPI otherwise
      {WindowDpiAwareness::kPerMonitorV2, false},  // the frame follows by itself
      {WindowDpiAwareness::kSystemAware, false},   // the system scales the whole window
      {WindowDpiAwareness::kUnaware, false},       // likewise
      {WindowDpiAwareness::kUnknown, true},        // harmless where the call exists
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AsksForNonClientScaling(c.awareness), c.asks)
        << "awareness " << static_cast<int>(c.awareness);
  }
}

}  // namespace

}  // namespace orvat::test
