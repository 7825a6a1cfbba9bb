#include "share/winrt/winrt_api.h"

#include <string>

#include "base/proc_address.h"
#include "base/system_error.h"

namespace orvat {

namespace {

// combase.dll came with Windows 8. Searched for only in the system folder, so
// that a DLL of that name beside the executable is never loaded instead.
constexpr wchar_t kRuntimeLibrary[] = L"combase.dll";

// Only asked for in a packaged process, which needs every one of them.
template <typename Function>
bool Resolve(HMODULE module, const char* name, Function& function) {
  function = ProcAddress<Function>(module, name);
  if (function == nullptr) {
    const std::string call = std::string("GetProcAddress ") + name;
    ReportSystemFailure(call.c_str(), GetLastError());
  }
  return function != nullptr;
}

const WinRtApi* Load() {
  // Kept loaded for the life of the process: the objects it hands out may
  // outlive any one caller.
  const HMODULE module = LoadLibraryExW(kRuntimeLibrary, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    ReportSystemFailure("LoadLibraryExW combase.dll", GetLastError());
    return nullptr;
  }
  static WinRtApi api;
  if (!Resolve(module, "RoGetActivationFactory", api.get_activation_factory) ||
      !Resolve(module, "WindowsCreateString", api.create_string) ||
      !Resolve(module, "WindowsDeleteString", api.delete_string) ||
      !Resolve(module, "WindowsGetStringRawBuffer", api.get_string_raw_buffer)) {
    return nullptr;
  }
  return &api;
}

}  // namespace

const WinRtApi* LoadWinRtApi() {
  static const WinRtApi* const api = Load();
  return api;
}

HRESULT HString::Create(const wchar_t* text, UINT32 length) {
  return api_->create_string(text, length, Put());
}

std::wstring HString::ToWString() const {
  UINT32 length = 0;
  const wchar_t* buffer = api_->get_string_raw_buffer(handle_, &length);
  return buffer == nullptr ? std::wstring() : std::wstring(buffer, length);
}

void HString::Reset() {
  if (handle_ != nullptr) {
    HSTRING released = handle_;
    handle_ = nullptr;
    api_->delete_string(released);
  }
}

}  // namespace orvat
