// FlutterWindow in this process registers the plugins only once its engine
// has a view. Runs in two folders: with an app (the engine makes a view) and
// without one (it refuses). A failed engine takes its records with it, so
// what the plugin libraries count themselves is what tells.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/flutter_window.h"
#include "plugin_list.h"

namespace {

using RegistrationCountFn = int32_t (*)();

// Each library plugin's registrations so far, in table order; -1 where the
// library or its counter cannot be found.
std::vector<int32_t> LibraryRegistrationCounts() {
  std::vector<int32_t> counts;
  for (const e2e::ExpectedPlugin& plugin : e2e::kExpectedPlugins) {
    if (plugin.library == nullptr) continue;
    const HMODULE library = GetModuleHandleW(plugin.library);
    const auto count = library != nullptr
                           ? reinterpret_cast<RegistrationCountFn>(reinterpret_cast<void*>(
                                 GetProcAddress(library, e2e::kRegistrationCountExport)))
                           : nullptr;
    counts.push_back(count != nullptr ? count() : -1);
  }
  return counts;
}

// Opens the window as the host does, with the engine's lines on stderr kept.
bool OpenHostWindow(FlutterWindow& window, std::string* engine_errors) {
  std::ostringstream captured;
  std::streambuf* original = std::cerr.rdbuf(captured.rdbuf());
  const bool opened = window.Open(L"Orvat", {10, 10}, {500, 600});
  std::cerr.rdbuf(original);
  *engine_errors = captured.str();
  return opened;
}

const std::vector<int32_t> kNoneRegistered(14, 0);
const std::vector<int32_t> kEachRegisteredOnce(14, 1);

TEST(PluginRegistrationInWindow, EveryLibraryPluginOnceWhenTheEngineHasAView) {
  ASSERT_EQ(LibraryRegistrationCounts(), kNoneRegistered);
  FlutterWindow window(ProjectPaths(L"data"));
  std::string engine_errors;
  ASSERT_TRUE(OpenHostWindow(window, &engine_errors)) << engine_errors;
  EXPECT_EQ(LibraryRegistrationCounts(), kEachRegisteredOnce);
  EXPECT_EQ(engine_errors, "");
}

TEST(PluginRegistrationInWindowWithoutApp, NoneWhenTheEngineHasNoView) {
  ASSERT_EQ(LibraryRegistrationCounts(), kNoneRegistered);
  FlutterWindow window(ProjectPaths(L"data"));
  std::string engine_errors;
  EXPECT_FALSE(OpenHostWindow(window, &engine_errors));
  ASSERT_EQ(window.view_controller()->view(), nullptr);
  EXPECT_EQ(LibraryRegistrationCounts(), kNoneRegistered);
}

}  // namespace
