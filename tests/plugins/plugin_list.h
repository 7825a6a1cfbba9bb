// The plugins the host must register, in the order it must register them, and
// the library each of the fourteen outside the executable ships in. Written
// out here rather than read from the host's table, so the tests hold the
// table to it.
#ifndef ORVAT_TESTS_PLUGINS_PLUGIN_LIST_H_
#define ORVAT_TESTS_PLUGINS_PLUGIN_LIST_H_

namespace orvat::test::e2e {

struct ExpectedPlugin {
  const char* name;
  const wchar_t* library;  // null: the window channel plugin, part of the executable
};

inline constexpr ExpectedPlugin kExpectedPlugins[] = {
    {"BitsdojoWindowPlugin", nullptr},
    {"ConnectivityPlusWindowsPlugin", L"connectivity_plus_plugin.dll"},
    {"DesktopDropPlugin", L"desktop_drop_plugin.dll"},
    {"DynamicColorPluginCApi", L"dynamic_color_plugin.dll"},
    {"FileSelectorWindows", L"file_selector_windows_plugin.dll"},
    {"GalPluginCApi", L"gal_plugin.dll"},
    {"OpenDirWindowsPluginCApi", L"open_dir_windows_plugin.dll"},
    {"PasteboardPlugin", L"pasteboard_plugin.dll"},
    {"PermissionHandlerWindowsPlugin", L"permission_handler_windows_plugin.dll"},
    {"ScreenRetrieverWindowsPluginCApi", L"screen_retriever_windows_plugin.dll"},
    {"TrayManagerPlugin", L"tray_manager_plugin.dll"},
    {"UriContentPluginCApi", L"uri_content_plugin.dll"},
    {"UrlLauncherWindows", L"url_launcher_windows_plugin.dll"},
    {"WindowManagerPlugin", L"window_manager_plugin.dll"},
    {"WindowsTaskbarPlugin", L"windows_taskbar_plugin.dll"},
};

// The stand-in plugin libraries export their registration count under this name.
inline constexpr char kRegistrationCountExport[] = "StandinPluginRegistrationCount";

}  // namespace orvat::test::e2e

#endif  // ORVAT_TESTS_PLUGINS_PLUGIN_LIST_H_
