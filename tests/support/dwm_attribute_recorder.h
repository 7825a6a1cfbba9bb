// A stand-in for DwmSetWindowAttribute that records each call, for tests that
// watch which look a window gives its frame.
#ifndef ORVAT_TESTS_SUPPORT_DWM_ATTRIBUTE_RECORDER_H_
#define ORVAT_TESTS_SUPPORT_DWM_ATTRIBUTE_RECORDER_H_

#include <windows.h>

#include <vector>

namespace orvat::test {

// DWMWA_USE_IMMERSIVE_DARK_MODE, written out as the system knows it.
inline constexpr DWORD kUseImmersiveDarkMode = 20;

struct AttributeCall {
  HWND window;
  DWORD attribute;
  BOOL value;  // -1 when the value is not a BOOL
  DWORD size;
};

inline std::vector<AttributeCall>& RecordedAttributeCalls() {
  static std::vector<AttributeCall> calls;
  return calls;
}

inline HRESULT WINAPI RecordAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
  const BOOL flag = size == sizeof(BOOL) ? *static_cast<const BOOL*>(value) : -1;
  RecordedAttributeCalls().push_back({window, attribute, flag, size});
  return S_OK;  // what Wine answers too
}

// The dark-mode values set on `window` since the last call; any other call
// on it, or one with another size, shows as a value of -1.
inline std::vector<BOOL> TakeDarkModeCalls(HWND window) {
  std::vector<BOOL> values;
  for (const AttributeCall& call : RecordedAttributeCalls()) {
    if (call.window != window) continue;
    values.push_back(
        call.attribute == kUseImmersiveDarkMode && call.size == sizeof(BOOL) ? call.value : -1);
  }
  RecordedAttributeCalls().clear();
  return values;
}

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_DWM_ATTRIBUTE_RECORDER_H_
