/*
 * Wraps the real Windows Runtime string functions so that one global ledger counts the strings
 * made and freed. CountingApi puts the wrappers and a test's own factory function into a copy of
 * the real function table, leaving the original as it was.
 */
#include "fake_winrt.h"

#include <cstdlib>

namespace {

Ledger g_ledger;

const WinRtApi& RealApi() {
  const WinRtApi* api = LoadWinRtApi();
  if (api == nullptr) std::abort();  // the tests need the runtime's strings
  return *api;
}

HRESULT WINAPI CountingCreateString(LPCWSTR text, UINT32 length, HSTRING* string) {
  const HRESULT hr = RealApi().create_string(text, length, string);
  // An empty string is a null HSTRING with nothing to free, so neither function counts null and
  // the two totals can match.
  if (SUCCEEDED(hr) && *string != nullptr) ++g_ledger.strings_made;
  return hr;
}

HRESULT WINAPI CountingDeleteString(HSTRING string) {
  if (string != nullptr) ++g_ledger.strings_freed;
  return RealApi().delete_string(string);
}

HRESULT WINAPI NoClasses(HSTRING, REFIID, void** factory) {
  *factory = nullptr;
  return REGDB_E_CLASSNOTREG;
}

}  // namespace

const WinRtApi& CountingStrings() {
  // Built on first use and kept, so references to it stay valid.
  static const WinRtApi api = CountingApi(&NoClasses);
  return api;
}

Ledger& CurrentLedger() { return g_ledger; }

WinRtApi CountingApi(decltype(WinRtApi::get_activation_factory) get_activation_factory) {
  WinRtApi api = RealApi();
  api.get_activation_factory = get_activation_factory;
  api.create_string = &CountingCreateString;
  api.delete_string = &CountingDeleteString;
  return api;
}

HSTRING MakeString(const std::wstring& text) {
  HSTRING string = nullptr;
  CountingCreateString(text.c_str(), static_cast<UINT32>(text.size()), &string);
  return string;
}

std::wstring StringOf(HSTRING string) {
  UINT32 length = 0;
  // The length is passed on so that embedded zeros survive.
  const wchar_t* buffer = RealApi().get_string_raw_buffer(string, &length);
  return buffer == nullptr ? std::wstring() : std::wstring(buffer, length);
}
