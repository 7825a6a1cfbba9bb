// Testbeds whose data\app.so is missing or is not an app: the controller is
// refused, nothing is shown, and the engine handed over is gone.
#include <gtest/gtest.h>

#include "test_host.h"

namespace orvat::test {
namespace {

std::vector<FlutterDesktopPluginRegistrarRef> destroyed;
void OnDestroyed(FlutterDesktopPluginRegistrarRef registrar) { destroyed.push_back(registrar); }

TEST(NoRunnableApp, RefusesTheControllerMakesNoWindowAndEndsTheEngine) {
  FlutterDesktopEngineRef engine = MakeEngine({"idle"});
  ASSERT_NE(engine, nullptr);
  FlutterDesktopPluginRegistrarRef registrar =
      FlutterDesktopEngineGetPluginRegistrar(engine, "Early");
  FlutterDesktopPluginRegistrarSetDestructionHandler(registrar, OnDestroyed);

  WindowCreationLog log;
  FlutterDesktopViewControllerRef controller = FlutterDesktopViewControllerCreate(400, 300, engine);
  EXPECT_EQ(controller, nullptr);
  EXPECT_TRUE(log.creations().empty());
  EXPECT_EQ(ViewWindowsOfThisProcess(), 0);
  // Ownership passed with the call: the engine is destroyed, not leaked, and
  // a host that goes on using it is told so.
  EXPECT_EQ(destroyed, std::vector<FlutterDesktopPluginRegistrarRef>{registrar});
  EXPECT_EXIT(FlutterDesktopEngineReloadSystemFonts(engine), testing::ExitedWithCode(70),
              "FlutterDesktopEngineReloadSystemFonts: engine .* used after it was destroyed");
}

}  // namespace
}  // namespace orvat::test
