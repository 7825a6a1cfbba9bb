// What the window orvat.exe opens asks of the system, watched in this process
// on the real path (FlutterWindow with its engine and the frame controller in
// front, as in orvat.exe). Under Wine these calls succeed and change nothing
// visible, so the test points this program's imports of them at recorders of
// its own and sees the calls themselves.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dwm_attribute_recorder.h"
#include "expected_settings.h"
#include "host/flutter_window.h"
#include "import_patch.h"
#include "wine_platform.h"

namespace orvat::test {

namespace {

flutter::ProjectPaths TestProject() { return flutter::ProjectPaths(L"data"); }

// --- the theme attribute -------------------------------------------------

// Points this process's HKEY_CURRENT_USER at a volatile key of its own, where
// the apps' theme value is `apps_use_light_theme`, while it lives. Other
// programs sharing the prefix still see the real one.
class PrivateThemeSetting {
 public:
  explicit PrivateThemeSetting(DWORD apps_use_light_theme) {
    path_ = L"Software\\OrvatTests\\Theme" + std::to_wstring(GetCurrentProcessId());
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                    KEY_ALL_ACCESS, nullptr, &root_, nullptr);
    HKEY personalize = nullptr;
    RegCreateKeyExW(root_, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                    nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &personalize, nullptr);
    RegSetValueExW(personalize, L"AppsUseLightTheme", 0, REG_DWORD,
                   reinterpret_cast<const BYTE*>(&apps_use_light_theme), sizeof(DWORD));
    RegCloseKey(personalize);
    overridden_ = RegOverridePredefKey(HKEY_CURRENT_USER, root_) == ERROR_SUCCESS;
  }
  ~PrivateThemeSetting() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(root_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }
  PrivateThemeSetting(const PrivateThemeSetting&) = delete;
  PrivateThemeSetting& operator=(const PrivateThemeSetting&) = delete;

  bool in_place() const { return overridden_; }

 private:
  std::wstring path_;
  HKEY root_ = nullptr;
  bool overridden_ = false;
};

TEST(FlutterWindowWiring, AppliesTheThemeAtCreationAndAgainWhenTheColoursChange) {
  ImportPatch patch(GetModuleHandleW(nullptr), "dwmapi.dll", "DwmSetWindowAttribute",
                    reinterpret_cast<void*>(&RecordAttribute));
  ASSERT_TRUE(patch.active()) << "the program no longer imports DwmSetWindowAttribute";
  RecordedAttributeCalls().clear();

  FlutterWindow window(TestProject());
  ASSERT_TRUE(window.Open(L"Orvat", {10, 10}, {500, 600}));
  const HWND hwnd = window.window_handle();
  ASSERT_EQ(ExpectedTheme(), "light") << "this test expects the harness's default prefix";
  EXPECT_EQ(TakeDarkModeCalls(hwnd), std::vector<BOOL>{FALSE}) << "once, as the window is made";

  EXPECT_EQ(SendMessageW(hwnd, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0), 0);
  EXPECT_EQ(TakeDarkModeCalls(hwnd), std::vector<BOOL>{FALSE}) << "again on a colour change";

  // The colour change reads the user's choice afresh.
  PrivateThemeSetting dark(0);
  ASSERT_TRUE(dark.in_place());
  SendMessageW(hwnd, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
  EXPECT_EQ(TakeDarkModeCalls(hwnd), std::vector<BOOL>{TRUE});
}

// --- non-client DPI scaling ------------------------------------------------

// Messages this thread's windows are handling, innermost last, seen by hooks
// before and after each window procedure.
std::vector<std::pair<HWND, UINT>> g_handling;

LRESULT CALLBACK BeforeProcedure(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    g_handling.emplace_back(sent.hwnd, sent.message);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK AfterProcedure(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && !g_handling.empty()) g_handling.pop_back();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct ScalingRequest {
  HWND argument;
  std::pair<HWND, UINT> handling;
};
std::vector<ScalingRequest> g_scaling_requests;

using GetProcAddressFn = FARPROC(WINAPI*)(HMODULE, LPCSTR);
using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
const ImportPatch* g_lookup_patch = nullptr;
EnableNonClientDpiScalingFn g_real_scaling = nullptr;

BOOL WINAPI RecordScalingRequest(HWND window) {
  g_scaling_requests.push_back(
      {window, g_handling.empty() ? std::pair<HWND, UINT>{} : g_handling.back()});
  return g_real_scaling != nullptr ? g_real_scaling(window) : FALSE;
}

// The host looks the function up at run time (it is missing before Windows
// 10 1607); the lookup hands out the recorder instead.
FARPROC WINAPI WatchLookup(HMODULE module, LPCSTR name) {
  const FARPROC found = OriginalOf<GetProcAddressFn>(*g_lookup_patch)(module, name);
  if (!IS_INTRESOURCE(name) && std::strcmp(name, "EnableNonClientDpiScaling") == 0) {
    g_real_scaling = reinterpret_cast<EnableNonClientDpiScalingFn>(reinterpret_cast<void*>(found));
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordScalingRequest));
  }
  return found;
}

// A per-monitor (v1) window asks for its frame to follow the DPI while it
// handles WM_NCCREATE; a per-monitor v2 window's frame follows by itself, and
// unaware and system-aware windows are scaled whole, so they do not ask. The
// awareness is this thread's as each window is made.
TEST(FlutterWindowWiring, AsksForNonClientDpiScalingAtNcCreateOnlyWhenPerMonitorV1) {
  ImportPatch patch(GetModuleHandleW(nullptr), "kernel32.dll", "GetProcAddress",
                    reinterpret_cast<void*>(&WatchLookup));
  ASSERT_TRUE(patch.active());
  g_lookup_patch = &patch;
  const struct {
    const char* awareness;
    DPI_AWARENESS_CONTEXT context;
    bool asks;
  } cases[] = {
      {"per-monitor v1", DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE, true},
      {"per-monitor v2", DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, false},
      {"system aware", DPI_AWARENESS_CONTEXT_SYSTEM_AWARE, false},
      {"unaware", DPI_AWARENESS_CONTEXT_UNAWARE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.awareness);
    const DPI_AWARENESS_CONTEXT previous = SetThreadDpiAwarenessContext(c.context);
    if (c.context == DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 && !KnowsPerMonitorV2()) {
      // Wine 8 knows no per-monitor v2: the row checks that it refuses it.
      EXPECT_EQ(previous, nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
      continue;
    }
    ASSERT_NE(previous, nullptr) << "the system refused the awareness";
    g_scaling_requests.clear();
    const HHOOK before =
        SetWindowsHookExW(WH_CALLWNDPROC, BeforeProcedure, nullptr, GetCurrentThreadId());
    const HHOOK after =
        SetWindowsHookExW(WH_CALLWNDPROCRET, AfterProcedure, nullptr, GetCurrentThreadId());
    FlutterWindow window(TestProject());
    const bool opened = window.Open(L"Orvat", {10, 10}, {500, 600});
    UnhookWindowsHookEx(after);
    UnhookWindowsHookEx(before);
    SetThreadDpiAwarenessContext(previous);
    ASSERT_TRUE(opened);

    const HWND hwnd = window.window_handle();
    if (!c.asks) {
      EXPECT_TRUE(g_scaling_requests.empty()) << "asked " << g_scaling_requests.size() << " times";
      continue;
    }
    ASSERT_EQ(g_scaling_requests.size(), 1u) << "asked once, for the main window";
    EXPECT_EQ(g_scaling_requests[0].argument, hwnd);
    EXPECT_EQ(g_scaling_requests[0].handling.first, hwnd);
    EXPECT_EQ(g_scaling_requests[0].handling.second, static_cast<UINT>(WM_NCCREATE))
        << "asked while handling message " << g_scaling_requests[0].handling.second;
  }
}

}  // namespace

}  // namespace orvat::test
