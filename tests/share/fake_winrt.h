// Stand-ins for the Windows Runtime objects of a share activation, at the
// binary level: each counts itself in a ledger while alive, and the string
// functions count every HSTRING made and freed, so a test can tell that
// everything handed out was released.
#ifndef ORVAT_TESTS_SHARE_FAKE_WINRT_H_
#define ORVAT_TESTS_SHARE_FAKE_WINRT_H_

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "share/winrt/abi.h"
#include "share/winrt/com_ptr.h"
#include "share/winrt/winrt_api.h"

// Windows Runtime errors that mingw's headers lack.
constexpr HRESULT kIllegalMethodCall = static_cast<HRESULT>(0x8000000Eu);
constexpr HRESULT kIllegalDelegateAssignment = static_cast<HRESULT>(0x80000018u);
constexpr HRESULT kBounds = static_cast<HRESULT>(0x8000000Bu);

struct Ledger {
  std::atomic<int> live_objects{0};
  std::atomic<int> strings_made{0};
  std::atomic<int> strings_freed{0};
  // What the last release of a completion handler by an operation returned:
  // 0 when nobody else still held it.
  std::atomic<ULONG> handler_references_left{~0UL};
};

// The ledger the current test counts in.
Ledger& CurrentLedger();

// The real string functions wrapped to count in the ledger, and the factory
// function left to the test.
WinRtApi CountingApi(decltype(WinRtApi::get_activation_factory) get_activation_factory);

// CountingApi with a factory function that finds no class, for tests that
// only need strings.
const WinRtApi& CountingStrings();

// An HSTRING that the caller owns, counted.
HSTRING MakeString(const std::wstring& text);
std::wstring StringOf(HSTRING string);

// The IUnknown and IInspectable part of every stand-in. Each class says which
// interfaces it answers in Find.
template <typename... Interfaces>
class Fake : public Interfaces... {
 public:
  Fake() { ++CurrentLedger().live_objects; }
  Fake(const Fake&) = delete;
  Fake& operator=(const Fake&) = delete;
  virtual ~Fake() { --CurrentLedger().live_objects; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) noexcept override {
    if (object == nullptr) return E_POINTER;
    *object = Find(iid);
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() noexcept override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) noexcept override { return E_NOTIMPL; }

 protected:
  virtual void* Find(REFIID iid) = 0;

 private:
  std::atomic<ULONG> references_{1};
};

// Creates a stand-in with one reference, owned by the returned pointer.
template <typename Object, typename... Args>
ComPtr<Object> MakeFake(Args&&... args) {
  return ComPtr<Object>::Adopt(new Object(std::forward<Args>(args)...));
}

// How an asynchronous operation finishes.
enum class Finish {
  kAlready,           // finished before anyone asks
  kLaterOnAThread,    // finishes on another thread, some time after the handler is set
  kInsideSetHandler,  // finishes while the handler is being set
};

// An asynchronous operation whose result is made when GetResults hands it
// over; ownership passes to the caller, as on Windows.
template <typename Result>
class FakeOperation final : public Fake<winrt_abi::IAsyncOperation<Result>, winrt_abi::IAsyncInfo> {
 public:
  using Handler = winrt_abi::IAsyncOperationCompletedHandler<Result>;
  using MakeResult = Result (*)();

  FakeOperation(Finish finish, winrt_abi::AsyncStatus status, MakeResult make_result,
                HRESULT error = S_OK)
      : finish_(finish), final_status_(status), make_result_(make_result), error_(error) {
    if (finish == Finish::kAlready) status_ = status;
  }
  ~FakeOperation() override {
    if (thread_.joinable()) thread_.join();
    if (handler_ != nullptr) CurrentLedger().handler_references_left = handler_->Release();
  }

  HRESULT set_completed_failure = S_OK;
  int set_completed_calls = 0;
  std::atomic<DWORD> invoking_thread{0};

  // IAsyncOperation
  HRESULT STDMETHODCALLTYPE put_Completed(Handler* handler) noexcept override {
    ++set_completed_calls;
    if (FAILED(set_completed_failure)) return set_completed_failure;
    handler->AddRef();
    handler_ = handler;
    switch (finish_) {
      case Finish::kAlready:
        Invoke();
        break;
      case Finish::kInsideSetHandler:
        status_ = final_status_;
        Invoke();
        break;
      case Finish::kLaterOnAThread:
        thread_ = std::thread([this] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          status_ = final_status_;
          Invoke();
        });
        break;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Completed(Handler**) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetResults(Result* results) noexcept override {
    if (status_ != winrt_abi::kAsyncCompleted) return kIllegalMethodCall;
    *results = make_result_();
    return S_OK;
  }

  // IAsyncInfo
  HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) noexcept override {
    *id = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Status(winrt_abi::AsyncStatus* status) noexcept override {
    *status = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* error) noexcept override {
    *error = status_ == winrt_abi::kAsyncError ? error_ : S_OK;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Cancel() noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close() noexcept override { return S_OK; }

 private:
  void* Find(REFIID iid) override {
    if (IsEqualIID(iid, winrt_abi::AsyncIids<Result>::kOperation) ||
        IsEqualIID(iid, winrt_abi::kIidIInspectable) || IsEqualIID(iid, winrt_abi::kIidIUnknown)) {
      return static_cast<winrt_abi::IAsyncOperation<Result>*>(this);
    }
    if (IsEqualIID(iid, winrt_abi::kIidIAsyncInfo)) {
      return static_cast<winrt_abi::IAsyncInfo*>(this);
    }
    return nullptr;
  }

  void Invoke() {
    invoking_thread = GetCurrentThreadId();
    handler_->Invoke(this, final_status_);
  }

  const Finish finish_;
  const winrt_abi::AsyncStatus final_status_;
  const MakeResult make_result_;
  const HRESULT error_;
  std::atomic<winrt_abi::AsyncStatus> status_{winrt_abi::kAsyncStarted};
  Handler* handler_ = nullptr;
  std::thread thread_;
};

#endif  // ORVAT_TESTS_SHARE_FAKE_WINRT_H_
