// FlutterWindow in this process registers the plugins only once its engine
// has a view, and before it takes the view in as its content. Runs in two
// folders: with an app (the engine makes a view) and without one (it
// refuses). A failed engine takes its records with it, so what the plugin
// libraries count themselves is what tells.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "embedding/flutter_desktop_api.h"
#include "host/flutter_window.h"
#include "import_patch.h"
#include "plugin_list.h"

namespace orvat::test {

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

// Registrar look-ups, each noted with whether the window had taken the view
// in as its content by then; the window is the one being opened.
using GetPluginRegistrarFn = FlutterDesktopPluginRegistrarRef (*)(FlutterDesktopEngineRef,
                                                                  const char*);
const ImportPatch* g_registrar_patch = nullptr;
const FlutterWindow* g_opening = nullptr;
std::vector<std::string> g_looked_up_before_attach;
std::vector<std::string> g_looked_up_after_attach;

bool ViewIsContentOf(HWND window) {
  return window != nullptr && FindWindowExW(window, nullptr, L"FLUTTERVIEW", nullptr) != nullptr;
}

FlutterDesktopPluginRegistrarRef WatchRegistrarLookup(FlutterDesktopEngineRef engine,
                                                      const char* plugin_name) {
  const bool attached = g_opening != nullptr && ViewIsContentOf(g_opening->window_handle());
  (attached ? g_looked_up_after_attach : g_looked_up_before_attach).push_back(plugin_name);
  return OriginalOf<GetPluginRegistrarFn>(*g_registrar_patch)(engine, plugin_name);
}

const std::vector<int32_t> kNoneRegistered(14, 0);
const std::vector<int32_t> kEachRegisteredOnce(14, 1);

TEST(PluginRegistrationInWindow, EveryPluginOnceWhenTheEngineHasAViewBeforeItBecomesContent) {
  ASSERT_EQ(LibraryRegistrationCounts(), kNoneRegistered);
  ImportPatch patch(GetModuleHandleW(nullptr), "flutter_windows.dll",
                    "FlutterDesktopEngineGetPluginRegistrar",
                    reinterpret_cast<void*>(&WatchRegistrarLookup));
  ASSERT_TRUE(patch.active());
  g_registrar_patch = &patch;
  FlutterWindow window(flutter::ProjectPaths(L"data"));
  g_opening = &window;
  std::string engine_errors;
  const bool opened = OpenHostWindow(window, &engine_errors);
  g_opening = nullptr;
  ASSERT_TRUE(opened) << engine_errors;
  EXPECT_EQ(LibraryRegistrationCounts(), kEachRegisteredOnce);
  EXPECT_EQ(engine_errors, "");

  std::vector<std::string> every_plugin;
  for (const e2e::ExpectedPlugin& plugin : e2e::kExpectedPlugins) {
    every_plugin.push_back(plugin.name);
  }
  EXPECT_EQ(g_looked_up_before_attach, every_plugin);
  EXPECT_EQ(g_looked_up_after_attach, std::vector<std::string>{});
  EXPECT_TRUE(ViewIsContentOf(window.window_handle()));
}

TEST(PluginRegistrationInWindowWithoutApp, NoneWhenTheEngineHasNoView) {
  ASSERT_EQ(LibraryRegistrationCounts(), kNoneRegistered);
  FlutterWindow window(flutter::ProjectPaths(L"data"));
  std::string engine_errors;
  EXPECT_FALSE(OpenHostWindow(window, &engine_errors));
  ASSERT_EQ(window.view_controller()->view(), nullptr);
  EXPECT_EQ(LibraryRegistrationCounts(), kNoneRegistered);
}

}  // namespace

}  // namespace orvat::test
