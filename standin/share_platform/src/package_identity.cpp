/*
 * Redirects GetCurrentPackageFullName inside this process by patching its first bytes, so later
 * callers reach PackagedFullName.
 */
#include "package_identity.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "ledger.h"

namespace orvat::standin::share {
namespace {

LONG WINAPI PackagedFullName(UINT32* length, PWSTR name) {
  Record("call GetCurrentPackageFullName");
  if (length == nullptr) return ERROR_INVALID_PARAMETER;
  // Counts the terminator: the name has 34 characters, so 35 are needed. A null buffer or a length
  // of 34 gets the size and an error.
  const UINT32 needed = static_cast<UINT32>(std::wcslen(kPackageFullName)) + 1;
  if (name == nullptr || *length < needed) {
    *length = needed;
    return ERROR_INSUFFICIENT_BUFFER;
  }
  std::memcpy(name, kPackageFullName, needed * sizeof(wchar_t));
  *length = needed;
  return ERROR_SUCCESS;
}

}  // namespace

void GivePackageIdentity() {
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  void* target = reinterpret_cast<void*>(GetProcAddress(kernel32, "GetCurrentPackageFullName"));
  if (target == nullptr) Misuse("package identity", "kernel32 has no GetCurrentPackageFullName");
  // jmp qword ptr [rip+0], followed by the absolute address.
  unsigned char jump[14] = {0xFF, 0x25, 0x00, 0x00, 0x00, 0x00};
  const auto address = reinterpret_cast<UINT_PTR>(&PackagedFullName);
  // Six instruction bytes plus an eight-byte address fill the 14 bytes, so this works for x64
  // only.
  std::memcpy(jump + 6, &address, sizeof address);
  DWORD previous = 0;
  // Code pages are normally not writable; the old protection returns after the copy.
  if (!VirtualProtect(target, sizeof jump, PAGE_EXECUTE_READWRITE, &previous)) {
    Misuse("package identity", "VirtualProtect failed");
  }
  std::memcpy(target, jump, sizeof jump);
  VirtualProtect(target, sizeof jump, previous, &previous);
  FlushInstructionCache(GetCurrentProcess(), target, sizeof jump);
  Record("packaged");
}

}  // namespace orvat::standin::share
