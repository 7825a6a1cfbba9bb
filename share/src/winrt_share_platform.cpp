#include "share/winrt/winrt_share_platform.h"

#include <cwchar>
#include <utility>

#include "base/com_ptr.h"
#include "share/winrt/abi.h"
#include "share/winrt/async_wait.h"

namespace orvat {

namespace {

using namespace winrt_abi;

// An out-pointer that comes back null from a call that succeeded is a
// failure. Taken by reference, so it is read once the call has filled it.
template <typename Interface>
HRESULT NonNull(HRESULT hr, const ComPtr<Interface>& object) {
  // A failure keeps its own code, and a success code such as S_FALSE survives when the object is
  // there.
  return SUCCEEDED(hr) && !object ? E_POINTER : hr;
}

// The class name must end in a null, since its length comes from wcslen. The iid must belong to
// Interface: the pointer passes through void**, where the compiler cannot check the match.
template <typename Interface>
HRESULT GetFactory(const WinRtApi& api, const wchar_t* class_name, REFIID iid,
                   ComPtr<Interface>& factory) {
  HString name(api);
  HRESULT hr = name.Create(class_name, static_cast<UINT32>(std::wcslen(class_name)));
  if (FAILED(hr)) return hr;
  hr = api.get_activation_factory(name.Get(), iid, reinterpret_cast<void**>(factory.Put()));
  return NonNull(hr, factory);
}

// The identifiers of the standard formats, read from StandardDataFormats at
// each test. The statics are looked up on first use, once a share is known.
class StandardFormats {
 public:
  explicit StandardFormats(const WinRtApi& api) : api_(api) {}

  HRESULT FormatId(ShareFormat format, HString& id) {
    // Only a stored factory ends the lookups, so after one that left statics_ null the next test
    // tries again.
    if (!statics_) {
      const HRESULT hr =
          GetFactory(api_, kStandardDataFormatsClass, kIidIStandardDataFormatsStatics, statics_);
      if (FAILED(hr)) return hr;
    }
    switch (format) {
      case ShareFormat::kText:
        return statics_->get_Text(id.Put());
      case ShareFormat::kUri:
        return statics_->get_Uri(id.Put());
      case ShareFormat::kStorageItems:
        return statics_->get_StorageItems(id.Put());
    }
    // Reached only for a value that none of the cases names.
    return E_INVALIDARG;
  }

 private:
  const WinRtApi& api_;
  ComPtr<IStandardDataFormatsStatics> statics_;
};

// Like the wrappers below, created only around an interface already found non-null, so its methods
// call through the pointer without a test.
class WinRtSharedItem final : public SharedItem {
 public:
  WinRtSharedItem(const WinRtApi& api, ComPtr<IStorageItem> item)
      : api_(api), item_(std::move(item)) {}

  PlatformResult Path(std::wstring& path) override {
    HString value(api_);
    const HRESULT hr = item_->get_Path(value.Put());
    // ToWString copies the units, so the path outlives the HSTRING freed on return. A null handle
    // gives an empty path and still counts as success.
    if (SUCCEEDED(hr)) path = value.ToWString();
    return hr;
  }

 private:
  const WinRtApi& api_;
  ComPtr<IStorageItem> item_;
};

class WinRtSharedItemList final : public SharedItemList {
 public:
  WinRtSharedItemList(const WinRtApi& api, ComPtr<IStorageItemVectorView> items)
      : api_(api), items_(std::move(items)) {}

  PlatformResult Size(std::uint32_t& size) override {
    UINT32 value = 0;
    const HRESULT hr = items_->get_Size(&value);
    if (SUCCEEDED(hr)) size = value;
    return hr;
  }

  PlatformResult GetAt(std::uint32_t index, std::unique_ptr<SharedItem>& item) override {
    ComPtr<IStorageItem> storage_item;
    const HRESULT hr = NonNull(items_->GetAt(index, storage_item.Put()), storage_item);
    if (SUCCEEDED(hr)) item = std::make_unique<WinRtSharedItem>(api_, std::move(storage_item));
    return hr;
  }

 private:
  const WinRtApi& api_;
  ComPtr<IStorageItemVectorView> items_;
};

// Waits for the results of an operation just started. Taken by reference, so
// the operation is read once the call that starts it has filled it.
template <typename Result>
HRESULT StartAndAwait(HRESULT started, const ComPtr<IAsyncOperation<Result>>& operation,
                      Result* results) {
  // A start that failed, or gave no operation, returns here before anything is waited on. The
  // caller's ComPtr keeps the operation alive during the wait.
  const HRESULT hr = NonNull(started, operation);
  return FAILED(hr) ? hr : AwaitResults(operation.Get(), results);
}

class WinRtDataView final : public ShareDataView {
 public:
  WinRtDataView(const WinRtApi& api, std::shared_ptr<StandardFormats> formats,
                ComPtr<IDataPackageView> view)
      : api_(api), formats_(std::move(formats)), view_(std::move(view)) {}

  PlatformResult Contains(ShareFormat format, bool& offered) override {
    // Must live until Contains returns, because Get only lends the handle.
    HString id(api_);
    HRESULT hr = formats_->FormatId(format, id);
    if (FAILED(hr)) return hr;
    Boolean contains = 0;
    hr = view_->Contains(id.Get(), &contains);
    if (SUCCEEDED(hr)) offered = contains != 0;
    return hr;
  }

  PlatformResult ReadText(std::wstring& text) override {
    ComPtr<TextOperation> operation;
    HString result(api_);
    // The slot lent by result.Put() lies inside `result`, which therefore has to outlive the wait.
    const HRESULT hr = StartAndAwait(view_->GetTextAsync(operation.Put()), operation, result.Put());
    if (SUCCEEDED(hr)) text = result.ToWString();
    return hr;
  }

  // Takes three steps: wait for the URI object, query it for IStringable, then copy the string
  // that gives. A failure at any step returns that step's code and leaves `uri` alone.
  PlatformResult ReadUri(std::wstring& uri) override {
    ComPtr<UriOperation> operation;
    ComPtr<IUriRuntimeClass> result;
    HRESULT hr = StartAndAwait(view_->GetUriAsync(operation.Put()), operation, result.Put());
    // The wait can succeed and still deliver null; without this test the query below would go
    // through a null pointer.
    hr = NonNull(hr, result);
    if (FAILED(hr)) return hr;
    ComPtr<IStringable> stringable;
    hr = result.As(kIidIStringable, stringable);
    if (FAILED(hr)) return hr;
    HString text(api_);
    hr = stringable->ToString(text.Put());
    if (SUCCEEDED(hr)) uri = text.ToWString();
    return hr;
  }

  PlatformResult ReadStorageItems(std::unique_ptr<SharedItemList>& items) override {
    ComPtr<StorageItemsOperation> operation;
    ComPtr<IStorageItemVectorView> result;
    HRESULT hr =
        StartAndAwait(view_->GetStorageItemsAsync(operation.Put()), operation, result.Put());
    // In ReadText a null result is simply the empty string; here it is a missing list, so it
    // becomes a failure.
    hr = NonNull(hr, result);
    if (SUCCEEDED(hr)) items = std::make_unique<WinRtSharedItemList>(api_, std::move(result));
    return hr;
  }

 private:
  const WinRtApi& api_;
  // Shared ownership lets a view go on testing formats even after the wrapper that made it is
  // gone.
  std::shared_ptr<StandardFormats> formats_;
  ComPtr<IDataPackageView> view_;
};

class WinRtShareOperation final : public ShareOperation {
 public:
  WinRtShareOperation(const WinRtApi& api, std::shared_ptr<StandardFormats> formats,
                      ComPtr<IShareOperation> operation)
      : api_(api), formats_(std::move(formats)), operation_(std::move(operation)) {}

  PlatformResult Data(std::unique_ptr<ShareDataView>& view) override {
    ComPtr<IDataPackageView> data;
    const HRESULT hr = NonNull(operation_->get_Data(data.Put()), data);
    if (SUCCEEDED(hr)) view = std::make_unique<WinRtDataView>(api_, formats_, std::move(data));
    return hr;
  }

  PlatformResult ReportStarted() override { return operation_->ReportStarted(); }
  PlatformResult ReportDataRetrieved() override { return operation_->ReportDataRetrieved(); }
  PlatformResult ReportCompleted() override { return operation_->ReportCompleted(); }
  PlatformResult ReportError(const std::wstring& message) override {
    HString text(api_);
    const HRESULT hr = text.Create(message.c_str(), static_cast<UINT32>(message.size()));
    return FAILED(hr) ? hr : operation_->ReportError(text.Get());
  }

 private:
  const WinRtApi& api_;
  std::shared_ptr<StandardFormats> formats_;
  ComPtr<IShareOperation> operation_;
};

class WinRtShareTargetArguments final : public ShareTargetArguments {
 public:
  WinRtShareTargetArguments(const WinRtApi& api, std::shared_ptr<StandardFormats> formats,
                            ComPtr<IShareTargetActivatedEventArgs> arguments)
      : api_(api), formats_(std::move(formats)), arguments_(std::move(arguments)) {}

  PlatformResult Operation(std::unique_ptr<ShareOperation>& operation) override {
    ComPtr<IShareOperation> share_operation;
    const HRESULT hr =
        NonNull(arguments_->get_ShareOperation(share_operation.Put()), share_operation);
    if (SUCCEEDED(hr)) {
      operation = std::make_unique<WinRtShareOperation>(api_, formats_, std::move(share_operation));
    }
    return hr;
  }

 private:
  const WinRtApi& api_;
  std::shared_ptr<StandardFormats> formats_;
  ComPtr<IShareTargetActivatedEventArgs> arguments_;
};

class WinRtActivationArguments final : public ActivationArguments {
 public:
  WinRtActivationArguments(const WinRtApi& api, std::shared_ptr<StandardFormats> formats,
                           ComPtr<IActivatedEventArgs> arguments)
      : api_(api), formats_(std::move(formats)), arguments_(std::move(arguments)) {}

  PlatformResult Kind(std::int32_t& kind) override {
    ActivationKind value = 0;
    const HRESULT hr = arguments_->get_Kind(&value);
    // The number is passed on unjudged; Intake compares it with the share-target kind.
    if (SUCCEEDED(hr)) kind = value;
    return hr;
  }

  // Queries the same object for its share-target interface. Intake checks Kind first, since on
  // another kind of activation this query would fail and an ordinary start would be reported as a
  // failure.
  PlatformResult AsShareTarget(std::unique_ptr<ShareTargetArguments>& arguments) override {
    ComPtr<IShareTargetActivatedEventArgs> share_target;
    const HRESULT hr =
        NonNull(arguments_.As(kIidIShareTargetActivatedEventArgs, share_target), share_target);
    if (SUCCEEDED(hr)) {
      arguments =
          std::make_unique<WinRtShareTargetArguments>(api_, formats_, std::move(share_target));
    }
    return hr;
  }

 private:
  const WinRtApi& api_;
  std::shared_ptr<StandardFormats> formats_;
  ComPtr<IActivatedEventArgs> arguments_;
};

class WinRtSharePlatform final : public SharePlatform {
 public:
  // Makes no runtime call; the first one comes with ActivatedEventArgs, whose result can report a
  // failure.
  explicit WinRtSharePlatform(const WinRtApi& api)
      : api_(api), formats_(std::make_shared<StandardFormats>(api)) {}

  PlatformResult ActivatedEventArgs(std::unique_ptr<ActivationArguments>& arguments) override {
    ComPtr<IAppInstanceStatics> app_instance;
    HRESULT hr = GetFactory(api_, kAppInstanceClass, kIidIAppInstanceStatics, app_instance);
    if (FAILED(hr)) return hr;
    ComPtr<IActivatedEventArgs> activated;
    hr = app_instance->GetActivatedEventArgs(activated.Put());
    // No arguments at all is an answer, not a failure.
    if (SUCCEEDED(hr) && activated) {
      arguments = std::make_unique<WinRtActivationArguments>(api_, formats_, std::move(activated));
    }
    // Success with `arguments` left null is how the caller recognizes an ordinary start, so it has
    // to pass in an empty pointer.
    return hr;
  }

 private:
  const WinRtApi& api_;
  std::shared_ptr<StandardFormats> formats_;
};

}  // namespace

std::unique_ptr<SharePlatform> MakeWinRtSharePlatform(const WinRtApi& api) {
  return std::make_unique<WinRtSharePlatform>(api);
}

}  // namespace orvat
