// Functions looked up at run time, typed.
#ifndef ORVAT_BASE_PROC_ADDRESS_H_
#define ORVAT_BASE_PROC_ADDRESS_H_

#include <windows.h>

namespace orvat {

// The function `name` exported by `module`, as `Function`; null when the
// module is null or lacks it. FARPROC is a placeholder type: going through
// the generic function pointer says the cast is deliberate.
template <typename Function>
Function ProcAddress(HMODULE module, const char* name) noexcept {
  if (module == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The same from a system DLL that every GUI process has loaded (user32,
// kernel32); nothing is loaded or kept.
template <typename Function>
Function LoadedProcAddress(const wchar_t* module, const char* name) noexcept {
  return ProcAddress<Function>(GetModuleHandleW(module), name);
}

}  // namespace orvat

#endif  // ORVAT_BASE_PROC_ADDRESS_H_
