// The Windows Runtime interfaces that reading a share needs, declared at the
// binary level: slots in vtable order, default-interface pointers for runtime
// classes, one-byte booleans. Unused slots are placeholders that keep the
// later ones in place; they are never called.
#ifndef ORVAT_SHARE_WINRT_ABI_H_
#define ORVAT_SHARE_WINRT_ABI_H_

#include <windows.h>
#include <inspectable.h>

namespace orvat {

namespace winrt_abi {

using Boolean = unsigned char;  // the runtime's one-byte boolean

// Declared as 32-bit integers rather than enums: the values come from another
// component and an unknown one must not be undefined behaviour here.
using ActivationKind = INT32;
using AsyncStatus = INT32;

enum : AsyncStatus {
  kAsyncStarted = 0,
  kAsyncCompleted = 1,
  kAsyncCanceled = 2,
  kAsyncError = 3,
};

// Windows.Foundation.IAsyncInfo
struct IAsyncInfo : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* error_code) = 0;
  virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

template <typename Result>
struct IAsyncOperation;

// Windows.Foundation.AsyncOperationCompletedHandler<T>: a delegate, so it
// derives from IUnknown and Invoke is slot 3.
template <typename Result>
struct IAsyncOperationCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation<Result>* operation,
                                           AsyncStatus status) = 0;
};

// Windows.Foundation.IAsyncOperation<T>; Result is the type at the binary
// level (HSTRING, or an interface pointer).
template <typename Result>
struct IAsyncOperation : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE
  put_Completed(IAsyncOperationCompletedHandler<Result>* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_Completed(IAsyncOperationCompletedHandler<Result>** handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetResults(Result* results) = 0;
};

// Windows.Foundation.Collections.IVectorView<T>
template <typename Item>
struct IVectorView : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, Item* item) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) = 0;
  virtual HRESULT STDMETHODCALLTYPE IndexOf(Item item, UINT32* index, Boolean* found) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMany(UINT32 start, UINT32 capacity, Item* items,
                                            UINT32* actual) = 0;
};

// Windows.Foundation.IStringable
struct IStringable : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE ToString(HSTRING* value) = 0;
};

// Windows.Foundation.IUriRuntimeClass, the default interface of Uri. Only its
// identity matters here: its string form is read through IStringable.
struct IUriRuntimeClass : IInspectable {};

// Windows.Storage.IStorageItem
struct IStorageItem : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE RenameAsyncOverloadDefaultOptions(HSTRING, IInspectable**) = 0;
  virtual HRESULT STDMETHODCALLTYPE RenameAsync(HSTRING, INT32, IInspectable**) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteAsyncOverloadDefaultOptions(IInspectable**) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteAsync(INT32, IInspectable**) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBasicPropertiesAsync(IInspectable**) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Name(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Path(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Attributes(UINT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DateCreated(INT64* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsOfType(UINT32 type, Boolean* value) = 0;
};

using IStorageItemVectorView = IVectorView<IStorageItem*>;
using TextOperation = IAsyncOperation<HSTRING>;
using UriOperation = IAsyncOperation<IUriRuntimeClass*>;
using StorageItemsOperation = IAsyncOperation<IStorageItemVectorView*>;

// Windows.ApplicationModel.DataTransfer.IDataPackageView
struct IDataPackageView : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Properties(IInspectable** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RequestedOperation(UINT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReportOperationCompleted(UINT32 value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AvailableFormats(IInspectable** format_ids) = 0;
  virtual HRESULT STDMETHODCALLTYPE Contains(HSTRING format_id, Boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDataAsync(HSTRING format_id, IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTextAsync(TextOperation** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCustomTextAsync(HSTRING format_id,
                                                       TextOperation** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetUriAsync(UriOperation** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHtmlFormatAsync(TextOperation** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetResourceMapAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRtfAsync(TextOperation** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBitmapAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetStorageItemsAsync(StorageItemsOperation** operation) = 0;
};

// Windows.ApplicationModel.DataTransfer.ShareTarget.IShareOperation; only the
// first slot is used, and none of the report methods is ever called.
struct IShareOperation : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Data(IDataPackageView** value) = 0;
};

// Windows.ApplicationModel.Activation.IShareTargetActivatedEventArgs
struct IShareTargetActivatedEventArgs : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_ShareOperation(IShareOperation** value) = 0;
};

// Windows.ApplicationModel.Activation.IActivatedEventArgs
struct IActivatedEventArgs : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Kind(ActivationKind* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PreviousExecutionState(INT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SplashScreen(IInspectable** value) = 0;
};

// Windows.ApplicationModel.IAppInstanceStatics
struct IAppInstanceStatics : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_RecommendedInstance(IInspectable** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetActivatedEventArgs(IActivatedEventArgs** result) = 0;
};

// Windows.ApplicationModel.DataTransfer.IStandardDataFormatsStatics
struct IStandardDataFormatsStatics : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Text(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Uri(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Html(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Rtf(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Bitmap(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_StorageItems(HSTRING* value) = 0;
};

// Interface identifiers; the ones of generic instances are derived from the
// generic's identifier and its argument, as the runtime does.
constexpr IID kIidIUnknown = {
    0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIidIInspectable = {
    0xaf86e2e0, 0xb12d, 0x4c6a, {0x9c, 0x5a, 0xd7, 0xaa, 0x65, 0x10, 0x1e, 0x90}};
constexpr IID kIidIAgileObject = {
    0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};
constexpr IID kIidIAsyncInfo = {
    0x00000036, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIidIStringable = {
    0x96369f54, 0x8eb6, 0x48f0, {0xab, 0xce, 0xc1, 0xb2, 0x11, 0xe6, 0x27, 0xc3}};
constexpr IID kIidIUriRuntimeClass = {
    0x9e365e57, 0x48b2, 0x4160, {0x95, 0x6f, 0xc7, 0x38, 0x51, 0x20, 0xbb, 0xfc}};
constexpr IID kIidIStorageItem = {
    0x4207a996, 0xca2f, 0x42f7, {0xbd, 0xe8, 0x8b, 0x10, 0x45, 0x7a, 0x7f, 0x30}};
constexpr IID kIidIStorageItemVectorView = {
    0x85575a41, 0x06cb, 0x58d0, {0xb9, 0x8a, 0x7c, 0x8f, 0x06, 0xe6, 0xe9, 0xd7}};
constexpr IID kIidIDataPackageView = {
    0x7b840471, 0x5900, 0x4d85, {0xa9, 0x0b, 0x10, 0xcb, 0x85, 0xfe, 0x35, 0x52}};
constexpr IID kIidIShareOperation = {
    0x2246bab8, 0xd0f8, 0x41c1, {0xa8, 0x2a, 0x41, 0x37, 0xdb, 0x65, 0x04, 0xfb}};
constexpr IID kIidIShareTargetActivatedEventArgs = {
    0x4bdaf9c8, 0xcdb2, 0x4acb, {0xbf, 0xc3, 0x66, 0x48, 0x56, 0x33, 0x78, 0xec}};
constexpr IID kIidIActivatedEventArgs = {
    0xcf651713, 0xcd08, 0x4fd8, {0xb6, 0x97, 0xa2, 0x81, 0xb6, 0x54, 0x4e, 0x2e}};
constexpr IID kIidIAppInstanceStatics = {
    0x9d11e77f, 0x9ea6, 0x47af, {0xa6, 0xec, 0x46, 0x78, 0x4c, 0x5b, 0xa2, 0x54}};
constexpr IID kIidIStandardDataFormatsStatics = {
    0x7ed681a1, 0xa880, 0x40c9, {0xb4, 0xed, 0x0b, 0xee, 0x1e, 0x15, 0xf5, 0x49}};

// The identifiers of each asynchronous operation and its completion handler.
template <typename Result>
struct AsyncIids;

template <>
struct AsyncIids<HSTRING> {
  static constexpr IID kOperation = {
      0x3e1fe603, 0xf897, 0x5263, {0xb3, 0x28, 0x08, 0x06, 0x42, 0x6b, 0x8a, 0x79}};
  static constexpr IID kHandler = {
      0xb79a741f, 0x7fb5, 0x50ae, {0x9e, 0x99, 0x91, 0x12, 0x01, 0xec, 0x3d, 0x41}};
};

template <>
struct AsyncIids<IUriRuntimeClass*> {
  static constexpr IID kOperation = {
      0x641cb9dd, 0xa28d, 0x59e2, {0xb8, 0xdb, 0xa2, 0x27, 0xed, 0xa6, 0xcf, 0x2e}};
  static constexpr IID kHandler = {
      0xad46f1cc, 0x2bb0, 0x585c, {0x98, 0x85, 0x03, 0xc2, 0x78, 0x0d, 0x4d, 0x58}};
};

template <>
struct AsyncIids<IStorageItemVectorView*> {
  static constexpr IID kOperation = {
      0x4b1c0fd7, 0x7a01, 0x5e7a, {0xa6, 0xfe, 0xbe, 0x45, 0x00, 0x28, 0x3f, 0x23}};
  static constexpr IID kHandler = {
      0x51436e75, 0xace1, 0x5a68, {0xb2, 0x60, 0xf8, 0x43, 0xb8, 0x46, 0xf0, 0xdb}};
};

// Runtime class names, for their activation factories.
constexpr wchar_t kAppInstanceClass[] = L"Windows.ApplicationModel.AppInstance";
constexpr wchar_t kStandardDataFormatsClass[] =
    L"Windows.ApplicationModel.DataTransfer.StandardDataFormats";

}  // namespace winrt_abi

}  // namespace orvat

#endif  // ORVAT_SHARE_WINRT_ABI_H_
