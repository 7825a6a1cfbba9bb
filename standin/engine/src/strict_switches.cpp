#include "strict_switches.h"

#include <windows.h>

#include <string>

namespace orvat::standin::engine {

namespace {

constexpr wchar_t kVariable[] = L"ORVAT_ENGINE_STANDIN_STRICT";

const wchar_t* NameOf(StrictSwitch which) {
  switch (which) {
    case StrictSwitch::kDeafTeardown:
      return L"deaf-teardown";
    case StrictSwitch::kNoDestroyInCallback:
      return L"no-destroy-in-callback";
    case StrictSwitch::kRefuseHostMessages:
      return L"refuse-host-messages";
  }
  return L"";
}

}  // namespace

bool StrictSwitchOn(StrictSwitch which) {
  wchar_t value[256];
  const DWORD length = GetEnvironmentVariableW(kVariable, value, 256);
  if (length == 0 || length >= 256) return false;
  const std::wstring list = L"," + std::wstring(value, length) + L",";
  return list.find(L"," + std::wstring(NameOf(which)) + L",") != std::wstring::npos;
}

}  // namespace orvat::standin::engine
