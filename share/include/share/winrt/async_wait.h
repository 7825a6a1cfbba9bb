// Waiting for an asynchronous Windows Runtime operation on a thread that has
// nothing else to do until the result is there (start-up, before any window
// exists). The thread is a single-threaded apartment, and a read whose data
// comes from another process completes by a call into that apartment: the
// wait serves the apartment's calls, as COM requires of such a thread, and
// nothing else.
#ifndef ORVAT_SHARE_WINRT_ASYNC_WAIT_H_
#define ORVAT_SHARE_WINRT_ASYNC_WAIT_H_

#include <windows.h>

#include <objbase.h>

#include <atomic>
#include <new>
#include <utility>

#include "base/com_ptr.h"
#include "base/owned_handles.h"
#include "share/winrt/abi.h"

namespace orvat {

// A cancelled operation, as an HRESULT.
constexpr HRESULT kOperationCanceled = HRESULT_FROM_WIN32(ERROR_CANCELLED);

namespace async_wait_detail {

// The completion handler: it records the final status and signals a
// manual-reset event, nothing more, since it may run on any thread.
template <typename Result>
class CompletionSignal final : public winrt_abi::IAsyncOperationCompletedHandler<Result> {
 public:
  static HRESULT Create(ComPtr<CompletionSignal>& signal) {
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event) return HRESULT_FROM_WIN32(GetLastError());
    CompletionSignal* created = new (std::nothrow) CompletionSignal(std::move(event));
    if (created == nullptr) return E_OUTOFMEMORY;
    signal = ComPtr<CompletionSignal>::Adopt(created);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) noexcept override {
    if (object == nullptr) return E_POINTER;
    // Agile: the operation may call it from whatever thread completes it.
    if (IsEqualIID(iid, winrt_abi::AsyncIids<Result>::kHandler) ||
        IsEqualIID(iid, winrt_abi::kIidIUnknown) || IsEqualIID(iid, winrt_abi::kIidIAgileObject)) {
      *object = static_cast<winrt_abi::IAsyncOperationCompletedHandler<Result>*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() noexcept override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(winrt_abi::IAsyncOperation<Result>*,
                                   winrt_abi::AsyncStatus status) noexcept override {
    status_.store(status);
    SetEvent(event_.get());
    return S_OK;
  }

  // Waits until the handler has been called and gives the status the
  // operation finished with. Ended only by the operation's completion, with
  // no limit: a read that never completes keeps the thread here.
  //
  // Served meanwhile: the calls COM delivers into this thread's apartment
  // (the handler's own Invoke, when the operation calls it from another
  // process or apartment) and messages other threads send to this thread's
  // windows, as any waiting thread answers them. Not dispatched: posted
  // window messages beyond the few that COM's wait itself handles
  // (COWAIT_DISPATCH_WINDOW_MESSAGES is not asked for). In the
  // multi-threaded apartment the calls arrive on COM's own threads, and this
  // is a plain wait.
  HRESULT Wait(winrt_abi::AsyncStatus& status) const {
    HANDLE event = event_.get();
    DWORD index = 0;
    const HRESULT hr = CoWaitForMultipleHandles(COWAIT_DISPATCH_CALLS, INFINITE, 1, &event, &index);
    if (FAILED(hr)) return hr;
    status = status_.load();
    return S_OK;
  }

 private:
  explicit CompletionSignal(UniqueHandle event) : event_(std::move(event)) {}
  ~CompletionSignal() = default;

  std::atomic<ULONG> references_{1};
  std::atomic<winrt_abi::AsyncStatus> status_{winrt_abi::kAsyncStarted};
  const UniqueHandle event_;
};

}  // namespace async_wait_detail

// Waits until the operation has finished and fetches its results. A cancelled
// operation gives kOperationCanceled; one that failed gives its error code.
template <typename Result>
HRESULT AwaitResults(winrt_abi::IAsyncOperation<Result>* operation, Result* results) {
  ComPtr<winrt_abi::IAsyncInfo> info;
  HRESULT hr =
      operation->QueryInterface(winrt_abi::kIidIAsyncInfo, reinterpret_cast<void**>(info.Put()));
  if (FAILED(hr)) return hr;
  winrt_abi::AsyncStatus status = winrt_abi::kAsyncStarted;
  hr = info->get_Status(&status);
  if (FAILED(hr)) return hr;

  if (status == winrt_abi::kAsyncStarted) {
    using Signal = async_wait_detail::CompletionSignal<Result>;
    ComPtr<Signal> signal;
    hr = Signal::Create(signal);
    if (FAILED(hr)) return hr;
    // Finished in the meantime, the operation calls the handler at once.
    hr = operation->put_Completed(signal.Get());
    if (FAILED(hr)) return hr;
    hr = signal->Wait(status);
    if (FAILED(hr)) return hr;
  }

  switch (status) {
    case winrt_abi::kAsyncCompleted:
      return operation->GetResults(results);
    case winrt_abi::kAsyncCanceled:
      return kOperationCanceled;
    case winrt_abi::kAsyncError: {
      HRESULT error = S_OK;
      hr = info->get_ErrorCode(&error);
      if (FAILED(hr)) return hr;
      return FAILED(error) ? error : E_FAIL;
    }
    default:
      return E_UNEXPECTED;
  }
}

}  // namespace orvat

#endif  // ORVAT_SHARE_WINRT_ASYNC_WAIT_H_
