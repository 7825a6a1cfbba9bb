// The Windows Runtime functions the share intake calls, resolved at run time:
// they exist from Windows 8 on, and a load-time import of them would keep the
// executable from starting on older systems.
#ifndef ORVAT_SHARE_WINRT_WINRT_API_H_
#define ORVAT_SHARE_WINRT_WINRT_API_H_

#include <windows.h>
#include <inspectable.h>
#include <roapi.h>
#include <winstring.h>

#include <string>

namespace orvat {

struct WinRtApi {
  decltype(&::RoGetActivationFactory) get_activation_factory;
  decltype(&::WindowsCreateString) create_string;
  decltype(&::WindowsDeleteString) delete_string;
  decltype(&::WindowsGetStringRawBuffer) get_string_raw_buffer;
};

// Resolved once per process; null when this Windows has no Windows Runtime.
const WinRtApi* LoadWinRtApi();

// An owned HSTRING; the null handle is the empty string.
class HString {
 public:
  explicit HString(const WinRtApi& api) : api_(&api) {}
  HString(const HString&) = delete;
  HString& operator=(const HString&) = delete;
  ~HString() { Reset(); }

  HRESULT Create(const wchar_t* text, UINT32 length);
  HSTRING Get() const { return handle_; }
  // For out-parameters: frees what is held and lends the slot.
  HSTRING* Put() {
    Reset();
    return &handle_;
  }
  std::wstring ToWString() const;
  void Reset();

 private:
  const WinRtApi* api_;
  HSTRING handle_ = nullptr;
};

}  // namespace orvat

#endif  // ORVAT_SHARE_WINRT_WINRT_API_H_
