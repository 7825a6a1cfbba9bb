// Misuses the share stand-in on purpose, one way per run, so that a check can
// see it refuse loudly: standin_misuse <stand-in dll> <case>. The scenario
// (ORVAT_SHARE_SCENARIO) shares a text that arrives 1 s later. Where a case
// needs the read to have finished, it waits for the read's completion handler,
// however late that comes; a read that never finishes is ended by the
// caller's clock. A case that returns asks the stand-in for its report of
// what is still referenced first: the report waits until the stand-in's own
// threads have ended, so it counts what the case left, not what a thread was
// still dropping, and the process never ends under one of them.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform_abi.h"
#include "standin_text_read.h"

namespace orvat::test {

namespace {

using namespace orvat::standin::share;
using text_read::Factory;
using text_read::GetFactory;
using text_read::ShareOperationOf;
using text_read::StartTextRead;

// Refuses IAgileObject unless `agile`: a handler Windows would marshal to its
// apartment. Says when it has been called.
class Handler final : public ICompletedHandler<HSTRING> {
 public:
  explicit Handler(bool agile)
      : agile_(agile), invoked_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Handler() { CloseHandle(invoked_); }
  Handler(const Handler&) = delete;
  Handler& operator=(const Handler&) = delete;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
    if (IsEqualGUID(iid, kHandlerOfString) || IsEqualGUID(iid, kIUnknown) ||
        (agile_ && IsEqualGUID(iid, kIAgileObject))) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 2; }
  ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }
  HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation<HSTRING>*, INT32) noexcept override {
    SetEvent(invoked_);
    return S_OK;
  }

  void AwaitInvoke() const { WaitForSingleObject(invoked_, INFINITE); }

 private:
  const bool agile_;
  const HANDLE invoked_;
};

// Lets the read finish, as the scenario times it, keeping the read.
void AwaitCompletion(IAsyncOperation<HSTRING>* read) {
  // The stand-in releases the handler after calling it, on its own thread,
  // possibly after this process has begun to exit: never freed.
  auto* handler = new Handler(true);
  read->put_Completed(handler);
  handler->AwaitInvoke();
}

}  // namespace

}  // namespace orvat::test

int main(int argc, char** argv) {
  using namespace orvat::test;
  if (argc != 3) return 2;
  const HMODULE standin = LoadLibraryA(argv[1]);
  if (standin == nullptr) return 3;
  const auto get = reinterpret_cast<GetFactory>(
      reinterpret_cast<void*>(GetProcAddress(standin, "DllGetActivationFactory")));
  const char* const which = argv[2];

  if (std::strcmp(which, "call-after-release") == 0) {
    IActivationFactory* factory = Factory(get, L"Windows.ApplicationModel.AppInstance");
    IAppInstanceStatics* statics = nullptr;
    factory->QueryInterface(kIAppInstanceStatics, reinterpret_cast<void**>(&statics));
    statics->Release();
    factory->Release();
    IInspectable* args = nullptr;
    statics->GetActivatedEventArgs(&args);
  } else if (std::strcmp(which, "release-past-zero") == 0) {
    IActivationFactory* factory = Factory(get, L"Windows.ApplicationModel.AppInstance");
    factory->Release();
    factory->Release();
  } else if (std::strcmp(which, "results-before-completion") == 0) {
    HSTRING text = nullptr;
    StartTextRead(get)->GetResults(&text);
  } else if (std::strcmp(which, "handler-set-twice") == 0) {
    Handler handler(true);
    IAsyncOperation<HSTRING>* read = StartTextRead(get);
    read->put_Completed(&handler);
    read->put_Completed(&handler);
  } else if (std::strcmp(which, "handler-not-agile") == 0) {
    Handler handler(false);
    StartTextRead(get)->put_Completed(&handler);
    Sleep(INFINITE);  // the stand-in ends the process at the read's completion
  } else if (std::strcmp(which, "left-referenced") == 0) {
    Factory(get, L"Windows.ApplicationModel.DataTransfer.StandardDataFormats");
    AwaitCompletion(StartTextRead(get));  // the read's whole chain stays referenced
  } else if (std::strcmp(which, "window-before-completion") == 0) {
    // The record must name a window that exists when a read finishes.
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"ShareProbeWindow";
    RegisterClassW(&window_class);
    CreateWindowExW(0, L"ShareProbeWindow", L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                    nullptr, window_class.hInstance, nullptr);
    AwaitCompletion(StartTextRead(get));
  } else if (std::strcmp(which, "report-twice") == 0) {
    IShareOperation* operation = ShareOperationOf(get);
    operation->ReportStarted();
    operation->ReportStarted();
  } else if (std::strcmp(which, "report-out-of-order") == 0) {
    IShareOperation* operation = ShareOperationOf(get);
    operation->ReportStarted();
    operation->ReportCompleted();
  } else if (std::strcmp(which, "read-before-started") == 0) {
    IDataPackageView* view = nullptr;
    ShareOperationOf(get)->get_Data(&view);
    IInspectable* read = nullptr;
    view->GetTextAsync(&read);
  } else if (std::strcmp(which, "read-after-data-retrieved") == 0) {
    IShareOperation* operation = ShareOperationOf(get);
    operation->ReportStarted();
    IDataPackageView* view = nullptr;
    operation->get_Data(&view);
    operation->ReportDataRetrieved();
    IInspectable* read = nullptr;
    view->GetTextAsync(&read);
  } else if (std::strcmp(which, "report-after-the-final-one") == 0) {
    IShareOperation* operation = ShareOperationOf(get);
    operation->ReportStarted();
    operation->ReportDataRetrieved();
    operation->ReportCompleted();
    operation->ReportError(nullptr);
  } else if (std::strcmp(which, "report-after-release") == 0) {
    IShareOperation* operation = ShareOperationOf(get);
    operation->ReportStarted();
    operation->ReportDataRetrieved();
    operation->ReportCompleted();
    operation->Release();
    operation->ReportCompleted();
  } else if (std::strcmp(which, "released-without-a-final-report") == 0) {
    IShareOperation* operation = ShareOperationOf(get);
    operation->ReportStarted();
    operation->ReportDataRetrieved();
    operation->Release();
  } else if (std::strcmp(which, "all-released") == 0) {
    Factory(get, L"Windows.ApplicationModel.AppInstance")->Release();
  } else {
    return 2;
  }
  const auto report = reinterpret_cast<void(STDAPICALLTYPE*)()>(
      reinterpret_cast<void*>(GetProcAddress(standin, "ShareStandinReport")));
  if (report == nullptr) return 4;
  report();
  std::printf("returned\n");
  return 0;
}
