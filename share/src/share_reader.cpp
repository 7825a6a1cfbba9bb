/*
 * Answers whether the process runs from a package and fetches its share payload. Both rest on
 * functions looked up at run time, so a system lacking them gives false or the empty string.
 */
#include "share/share_reader.h"

#include <windows.h>

#include "share/winrt/winrt_api.h"
#include "share/winrt/winrt_share_source.h"

namespace {

// Long enough for any package full name, which is at most 127 units.
constexpr UINT32 kPackageFullNameCapacity = 1024;

}  // namespace

bool IsPackagedWith(GetCurrentPackageFullNameFunction get_current_package_full_name) {
  if (get_current_package_full_name == nullptr) return false;
  unsigned int length = kPackageFullNameCapacity;
  wchar_t full_name[kPackageFullNameCapacity];
  // The name itself is dropped; only the code counts, and any code but ERROR_SUCCESS means not
  // packaged.
  return get_current_package_full_name(&length, full_name) == ERROR_SUCCESS;
}

bool IsPackagedProcess() {
  // Windows 8 brought GetCurrentPackageFullName.
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  if (kernel32 == nullptr) return false;
  const auto query = reinterpret_cast<GetCurrentPackageFullNameFunction>(
      reinterpret_cast<void*>(GetProcAddress(kernel32, "GetCurrentPackageFullName")));
  return IsPackagedWith(query);
}

std::wstring GetSharePayload() {
  const WinRtApi* api = LoadWinRtApi();
  return api == nullptr ? std::wstring() : ReadSharePayloadWith(*api);
}
