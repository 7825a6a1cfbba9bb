/*
 * Pairs each plugin's name with the function that registers it, so the set and order of plugins
 * are plain data. A plugin from a library needs two entries here: an import declaration and a
 * table row. The compiler cannot tell whether a row's name and function belong together, so a
 * mixed-up row still builds.
 */
#include "plugins/plugin_table.h"

#include "plugins/window_channel_plugin.h"

// The plugin libraries' registration functions, imported when the process
// loads: a missing library keeps the program from starting at all.
extern "C" {
// The enclosing extern "C" keeps the names unmangled, as the linker looks them up. The signature
// has to match the function pointer in PluginRegistration, or the table row does not compile. The
// semicolon is part of the macro, so its uses have none.
#define ORVAT_IMPORTED_PLUGIN(function) \
  __declspec(dllimport) void function(FlutterDesktopPluginRegistrarRef registrar);
// A misspelt name gets past the compiler when its table row repeats it, and fails at link time.
ORVAT_IMPORTED_PLUGIN(ConnectivityPlusWindowsPluginRegisterWithRegistrar)
ORVAT_IMPORTED_PLUGIN(DesktopDropPluginRegisterWithRegistrar)
ORVAT_IMPORTED_PLUGIN(DynamicColorPluginCApiRegisterWithRegistrar)
ORVAT_IMPORTED_PLUGIN(FileSelectorWindowsRegisterWithRegistrar)
ORVAT_IMPORTED_PLUGIN(GalPluginCApiRegisterWithRegistrar)
ORVAT_IMPORTED_PLUGIN(OpenDirWindowsPluginCApiRegisterWithRegistrar)
ORVAT_IMPORTED_PLUGIN(PasteboardPluginRegisterWithRegistrar)
ORVAT_IMPORTED_PLUGIN(PermissionHandlerWindowsPluginRegisterWithRegistrar)
ORVAT_IMPORTED_PLUGIN(ScreenRetrieverWindowsPluginCApiRegisterWithRegistrar)
ORVAT_IMPORTED_PLUGIN(TrayManagerPluginRegisterWithRegistrar)
ORVAT_IMPORTED_PLUGIN(UriContentPluginCApiRegisterWithRegistrar)
ORVAT_IMPORTED_PLUGIN(UrlLauncherWindowsRegisterWithRegistrar)
ORVAT_IMPORTED_PLUGIN(WindowManagerPluginRegisterWithRegistrar)
ORVAT_IMPORTED_PLUGIN(WindowsTaskbarPluginRegisterWithRegistrar)
#undef ORVAT_IMPORTED_PLUGIN
}

namespace orvat {

// In ascending ASCII order of name, which puts the in-process plugin first.
const PluginRegistration kPluginTable[] = {
    {"BitsdojoWindowPlugin", BitsdojoWindowPluginRegisterWithRegistrar},
    {"ConnectivityPlusWindowsPlugin", ConnectivityPlusWindowsPluginRegisterWithRegistrar},
    {"DesktopDropPlugin", DesktopDropPluginRegisterWithRegistrar},
    {"DynamicColorPluginCApi", DynamicColorPluginCApiRegisterWithRegistrar},
    {"FileSelectorWindows", FileSelectorWindowsRegisterWithRegistrar},
    {"GalPluginCApi", GalPluginCApiRegisterWithRegistrar},
    {"OpenDirWindowsPluginCApi", OpenDirWindowsPluginCApiRegisterWithRegistrar},
    {"PasteboardPlugin", PasteboardPluginRegisterWithRegistrar},
    {"PermissionHandlerWindowsPlugin", PermissionHandlerWindowsPluginRegisterWithRegistrar},
    {"ScreenRetrieverWindowsPluginCApi", ScreenRetrieverWindowsPluginCApiRegisterWithRegistrar},
    {"TrayManagerPlugin", TrayManagerPluginRegisterWithRegistrar},
    {"UriContentPluginCApi", UriContentPluginCApiRegisterWithRegistrar},
    {"UrlLauncherWindows", UrlLauncherWindowsRegisterWithRegistrar},
    {"WindowManagerPlugin", WindowManagerPluginRegisterWithRegistrar},
    {"WindowsTaskbarPlugin", WindowsTaskbarPluginRegisterWithRegistrar},
};
// Follows the table by itself: fifteen rows give 15. It has to stand here, after the table,
// because the header declares the array without a size.
const size_t kPluginCount = sizeof(kPluginTable) / sizeof(kPluginTable[0]);

}  // namespace orvat
