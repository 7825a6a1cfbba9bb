#include "share/package_identity.h"

#include <windows.h>

#include "base/proc_address.h"

namespace orvat {

namespace {

// Long enough for any package full name, which is at most 127 units.
constexpr UINT32 kPackageFullNameCapacity = 1024;

}  // namespace

bool IsPackagedWith(GetCurrentPackageFullNameFunction get_current_package_full_name) {
  if (get_current_package_full_name == nullptr) return false;
  unsigned int length = kPackageFullNameCapacity;
  wchar_t full_name[kPackageFullNameCapacity];
  return get_current_package_full_name(&length, full_name) == ERROR_SUCCESS;
}

bool IsPackagedProcess() {
  // Windows 8 brought GetCurrentPackageFullName; before it, nothing is packaged.
  return IsPackagedWith(LoadedProcAddress<GetCurrentPackageFullNameFunction>(
      L"kernel32.dll", "GetCurrentPackageFullName"));
}

}  // namespace orvat
