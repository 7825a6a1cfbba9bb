// The engine's start needs its ICU data file and its assets folder, as a real
// engine does: without either, the view controller is refused and nothing of
// the engine is left, as without an app.
#include <gtest/gtest.h>

#include "test_host.h"

namespace orvat::test {
namespace {

TEST(EngineResources, TheControllerStartsOnlyWithAnIcuDataFileAndAnAssetsFolder) {
  struct Case {
    const char* name;
    const wchar_t* assets_path;
    const wchar_t* icu_data_path;
    bool starts;
  };
  const Case cases[] = {
      {"both where the testbed has them", L"data\\flutter_assets", L"data\\icudtl.dat", true},
      {"no ICU data file", L"data\\flutter_assets", L"data\\no_icudtl.dat", false},
      {"no assets folder", L"data\\no_flutter_assets", L"data\\icudtl.dat", false},
      {"ICU data that is a folder", L"data\\flutter_assets", L"data\\flutter_assets", false},
      {"assets that are a file", L"data\\icudtl.dat", L"data\\icudtl.dat", false},
      {"neither named", L"", L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Notes::Clear();
    FlutterDesktopEngineProperties properties{};
    properties.assets_path = c.assets_path;
    properties.icu_data_path = c.icu_data_path;
    properties.aot_library_path = L"data\\app.so";
    properties.dart_entrypoint = "";
    const char* argv[] = {"idle"};
    properties.dart_entrypoint_argc = 1;
    properties.dart_entrypoint_argv = argv;
    FlutterDesktopEngineRef engine = FlutterDesktopEngineCreate(&properties);
    ASSERT_NE(engine, nullptr);

    WindowCreationLog log;
    UniqueController controller(FlutterDesktopViewControllerCreate(200, 100, engine));
    EXPECT_EQ(controller != nullptr, c.starts);
    if (c.starts) continue;
    EXPECT_TRUE(log.creations().empty());
    EXPECT_EQ(ViewWindowsOfThisProcess(), 0);
    EXPECT_TRUE(Notes::Lines().empty()) << "the app ran";
  }
}

}  // namespace
}  // namespace orvat::test
