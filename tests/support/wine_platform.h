// Where the Wines the tests run under (8 and 10) differ from each other or
// from Windows, as far as a test must know. A test states each Wine's known
// behaviour here, so that a change in either shows up as a failure rather
// than passing unnoticed. docs/wines.md lists every difference.
#ifndef ORVAT_TESTS_SUPPORT_WINE_PLATFORM_H_
#define ORVAT_TESTS_SUPPORT_WINE_PLATFORM_H_

#include <windows.h>

#include <cstdlib>
#include <string>

namespace orvat::test {

// The Wine the process runs under, from ntdll's wine_get_version ("10.0");
// empty on Windows.
inline std::string WineVersion() {
  using WineGetVersionFn = const char*(__cdecl*)();
  const auto wine_get_version = reinterpret_cast<WineGetVersionFn>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
  return wine_get_version != nullptr ? wine_get_version() : "";
}

// Its major version; 0 on Windows.
inline int WineMajorVersion() { return std::atoi(WineVersion().c_str()); }

// Whether the system knows per-monitor v2 awareness. Windows 10 1703 and
// later do, and Wine 10. Wine 8 does not: the context is invalid to it and
// setting it fails with ERROR_INVALID_PARAMETER.
inline bool KnowsPerMonitorV2() {
  const int wine = WineMajorVersion();
  return wine == 0 || wine >= 10;
}

// Whether a process's awareness comes from its manifest. Wine 8 makes every
// process per-monitor (v1) aware before it starts, whatever its manifest says
// (unless the prefix sets DpiScalingVer, which the harness does not).
inline bool AwarenessFollowsTheManifest() { return WineMajorVersion() != 8; }

// Whether a program may write the pages of a SEC_RESERVE section that were
// never committed, and another view then reads what it wrote, while
// VirtualQuery still calls those pages reserved. Both Wines let it; on
// Windows the write, like any read of them, is an access violation.
inline bool ReservedSectionPagesCanBeWritten() { return WineMajorVersion() != 0; }

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_WINE_PLATFORM_H_
