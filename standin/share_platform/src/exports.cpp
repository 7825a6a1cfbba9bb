// The entry points: the one combase calls for a registered class, and the
// load-time set-up from the scenario.
#include <windows.h>

#include <string>

#include "ledger.h"
#include "objects.h"
#include "package_identity.h"
#include "scenario.h"

namespace {

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    DllGetActivationFactory(HSTRING class_id, IActivationFactory** factory) {
  if (factory == nullptr) return E_POINTER;
  *factory = nullptr;
  UINT32 length = 0;
  const wchar_t* buffer = WindowsGetStringRawBuffer(class_id, &length);
  const std::wstring name = buffer == nullptr ? std::wstring() : std::wstring(buffer, length);
  orvat::standin::share::Record("factory " + Narrow(name));
  for (const std::wstring& refused : orvat::standin::share::CurrentScenario().refused_classes) {
    if (refused == name) return CLASS_E_CLASSNOTAVAILABLE;
  }
  *factory = orvat::standin::share::MakeFactory(name);
  return *factory == nullptr ? CLASS_E_CLASSNOTAVAILABLE : S_OK;
}

// The report of what is still referenced, for a program that drives the
// stand-in itself and is about to end: given now, once every thread of the
// stand-in has ended, and not again at exit.
extern "C" __declspec(dllexport) void STDAPICALLTYPE ShareStandinReport() {
  orvat::standin::share::ReportLiveObjects(false);
}

// The objects it hands out outlive any one caller: never unloaded early.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(module);
    if (orvat::standin::share::LoadScenario()) {
      orvat::standin::share::OpenRecord(orvat::standin::share::CurrentScenario().record_path);
      orvat::standin::share::Record("loaded");
      // The process as Windows numbers it, for a test that looks at it from
      // outside while it waits.
      orvat::standin::share::Record("process " + std::to_string(GetCurrentProcessId()));
      if (orvat::standin::share::CurrentScenario().packaged)
        orvat::standin::share::GivePackageIdentity();
    }
  } else if (reason == DLL_PROCESS_DETACH) {
    orvat::standin::share::ReportLiveObjects(true);
  }
  return TRUE;
}
