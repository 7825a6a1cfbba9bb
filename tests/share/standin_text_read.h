// For test programs that drive the share stand-in directly, as the host's
// intake would: its activation factory by class name, and the pending text
// read of the share its scenario describes. Failures are not checked: the
// scenario is the test's own, and a null here fails the caller at once.
#ifndef ORVAT_TESTS_SHARE_STANDIN_TEXT_READ_H_
#define ORVAT_TESTS_SHARE_STANDIN_TEXT_READ_H_

#include <windows.h>

#include <cwchar>

#include "platform_abi.h"

namespace orvat::test::text_read {

using namespace orvat::standin::share;
using GetFactory = HRESULT(STDAPICALLTYPE*)(HSTRING, IActivationFactory**);

inline IActivationFactory* Factory(GetFactory get, const wchar_t* name) {
  HSTRING id = nullptr;
  WindowsCreateString(name, static_cast<UINT32>(std::wcslen(name)), &id);
  IActivationFactory* factory = nullptr;
  get(id, &factory);
  WindowsDeleteString(id);
  return factory;
}

// The share operation of the scenario's share, as the stand-in hands it out.
inline IShareOperation* ShareOperationOf(GetFactory get) {
  IActivationFactory* factory = Factory(get, L"Windows.ApplicationModel.AppInstance");
  IAppInstanceStatics* statics = nullptr;
  factory->QueryInterface(kIAppInstanceStatics, reinterpret_cast<void**>(&statics));
  IInspectable* args = nullptr;
  statics->GetActivatedEventArgs(&args);
  IShareTargetActivatedEventArgs* share = nullptr;
  args->QueryInterface(kIShareTargetActivatedEventArgs, reinterpret_cast<void**>(&share));
  IShareOperation* operation = nullptr;
  share->get_ShareOperation(&operation);
  return operation;
}

// The pending text read of the scenario's share, begun as a share target
// begins: the start reported, then the read.
inline IAsyncOperation<HSTRING>* StartTextRead(GetFactory get) {
  IShareOperation* operation = ShareOperationOf(get);
  operation->ReportStarted();
  IDataPackageView* view = nullptr;
  operation->get_Data(&view);
  IInspectable* read = nullptr;
  view->GetTextAsync(&read);
  return static_cast<IAsyncOperation<HSTRING>*>(read);
}

}  // namespace orvat::test::text_read

#endif  // ORVAT_TESTS_SHARE_STANDIN_TEXT_READ_H_
