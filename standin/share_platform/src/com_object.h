// The IUnknown and IInspectable part that every stand-in object shares.
#ifndef ORVAT_STANDIN_SHARE_PLATFORM_COM_OBJECT_H_
#define ORVAT_STANDIN_SHARE_PLATFORM_COM_OBJECT_H_

#include <string>

#include "ledger.h"
#include "platform_abi.h"

namespace orvat::standin::share {

// A new runtime string, owned by the caller.
HRESULT MakeString(const std::wstring& text, HSTRING* out);

class ComObject : public Object {
 public:
  using Object::Object;

 protected:
  // The interface pointer for `iid`, or null. IUnknown, IInspectable and
  // IAgileObject (every object here is free-threaded) are answered by Query.
  virtual void* Find(REFIID iid) = 0;
  virtual void* Primary() = 0;

  HRESULT Query(const char* call, REFIID iid, void** out);
  // A member the share intake has no business calling: recorded, refused.
  HRESULT Unexpected(const char* call);
};

}  // namespace orvat::standin::share

// The IUnknown and IInspectable members of a stand-in class.
#define STANDIN_INSPECTABLE(Class)                                                         \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {     \
    return Query(#Class "::QueryInterface", iid, out);                                     \
  }                                                                                        \
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return Retain(#Class "::AddRef"); } \
  ULONG STDMETHODCALLTYPE Release() noexcept override { return Drop(#Class "::Release"); } \
  HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) noexcept override {          \
    CheckAlive(#Class "::GetIids");                                                        \
    *count = 0;                                                                            \
    *iids = nullptr;                                                                       \
    return S_OK;                                                                           \
  }                                                                                        \
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) noexcept override {         \
    CheckAlive(#Class "::GetRuntimeClassName");                                            \
    return MakeString(L"" #Class, name);                                                   \
  }                                                                                        \
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) noexcept override {           \
    CheckAlive(#Class "::GetTrustLevel");                                                  \
    *level = BaseTrust;                                                                    \
    return S_OK;                                                                           \
  }

// A member that only records that it was called.
#define STANDIN_UNEXPECTED(Class, Method, ...)                      \
  HRESULT STDMETHODCALLTYPE Method(__VA_ARGS__) noexcept override { \
    return Unexpected(#Class "::" #Method);                         \
  }

#endif  // ORVAT_STANDIN_SHARE_PLATFORM_COM_OBJECT_H_
