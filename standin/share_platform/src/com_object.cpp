#include "com_object.h"

namespace orvat::standin::share {

HRESULT MakeString(const std::wstring& text, HSTRING* out) {
  if (out == nullptr) return E_POINTER;
  return WindowsCreateString(text.data(), static_cast<UINT32>(text.size()), out);
}

HRESULT ComObject::Query(const char* call, REFIID iid, void** out) {
  CheckAlive(call);
  if (out == nullptr) return E_POINTER;
  void* found = nullptr;
  if (IsEqualGUID(iid, kIUnknown) || IsEqualGUID(iid, kIInspectable) ||
      IsEqualGUID(iid, kIAgileObject)) {
    // One pointer for all three, since COM compares IUnknown pointers to tell whether two
    // interfaces belong to the same object.
    found = Primary();
  } else {
    found = Find(iid);
  }
  *out = found;
  if (found == nullptr) return E_NOINTERFACE;
  // Taken only on success; the caller owes the matching Release.
  Retain(call);
  return S_OK;
}

HRESULT ComObject::Unexpected(const char* call) {
  CheckAlive(call);
  Record(std::string("unexpected ") + call);
  return E_NOTIMPL;
}

}  // namespace orvat::standin::share
