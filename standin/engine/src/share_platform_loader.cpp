// Loads the share platform stand-in (standin/share_platform) when the
// environment names it, so that it is in the process, and has given it a
// package identity when its scenario asks, before the host's start-up looks.
// Nothing of the host's own reaches it; without the variable nothing happens.
#include <windows.h>

namespace {

constexpr wchar_t kVariable[] = L"ORVAT_SHARE_STANDIN";
constexpr UINT kMisuseExitCode = 70;

struct SharePlatformLoader {
  SharePlatformLoader() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(kVariable, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    // Kept for the life of the process, like a load-time import.
    if (LoadLibraryW(path) != nullptr) return;
    const char message[] = "flutter_windows: ORVAT_SHARE_STANDIN: the library cannot be loaded\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, sizeof message - 1, &written, nullptr);
    TerminateProcess(GetCurrentProcess(), kMisuseExitCode);
  }
};

const SharePlatformLoader g_loader;

}  // namespace
