// The stand-in's own declarations of the Windows Runtime interfaces it
// implements, written from the platform's interface definitions (slot order
// = declaration order). Nothing here comes from the product's declarations,
// so a wrong IID or slot on either side shows as a failure, not a match.
#ifndef ORVAT_STANDIN_SHARE_PLATFORM_PLATFORM_ABI_H_
#define ORVAT_STANDIN_SHARE_PLATFORM_PLATFORM_ABI_H_

#include <windows.h>

#include <activation.h>
#include <inspectable.h>
#include <winstring.h>

namespace orvat::standin::share {

using boolean_t = unsigned char;  // the ABI's one-byte boolean

// The activation kinds the scenario code can name. The base type is INT32 because the interface
// passes the enum as a 32-bit integer, and the gap at 1 is kept so that the values stay those of
// the platform.
enum ActivationKindValue : INT32 {
  kKindLaunch = 0,
  kKindShareTarget = 2,
  kKindFile = 3,
  kKindProtocol = 4,
};

// kStarted is the only value that is not final: Operation treats any other status as finished. The
// number goes unchanged to the completed handler and to get_Status.
enum AsyncStatusValue : INT32 {
  kStarted = 0,
  kCompleted = 1,
  kCanceled = 2,
  kError = 3,
};

// IIDs, in the order of the interfaces below.
constexpr GUID kIUnknown = {
    0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kIInspectable = {
    0xaf86e2e0, 0xb12d, 0x4c6a, {0x9c, 0x5a, 0xd7, 0xaa, 0x65, 0x10, 0x1e, 0x90}};
// A marker interface without methods of its own. An object that answers to it may be called
// directly from any thread, which Deliver checks before it calls a handler away from the creating
// thread.
constexpr GUID kIAgileObject = {
    0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};
constexpr GUID kIActivationFactory = {
    0x00000035, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kIAppInstanceStatics = {
    0x9d11e77f, 0x9ea6, 0x47af, {0xa6, 0xec, 0x46, 0x78, 0x4c, 0x5b, 0xa2, 0x54}};
constexpr GUID kIActivatedEventArgs = {
    0xcf651713, 0xcd08, 0x4fd8, {0xb6, 0x97, 0xa2, 0x81, 0xb6, 0x54, 0x4e, 0x2e}};
constexpr GUID kIShareTargetActivatedEventArgs = {
    0x4bdaf9c8, 0xcdb2, 0x4acb, {0xbf, 0xc3, 0x66, 0x48, 0x56, 0x33, 0x78, 0xec}};
constexpr GUID kIShareOperation = {
    0x2246bab8, 0xd0f8, 0x41c1, {0xa8, 0x2a, 0x41, 0x37, 0xdb, 0x65, 0x04, 0xfb}};
constexpr GUID kIDataPackageView = {
    0x7b840471, 0x5900, 0x4d85, {0xa9, 0x0b, 0x10, 0xcb, 0x85, 0xfe, 0x35, 0x52}};
constexpr GUID kIStandardDataFormatsStatics = {
    0x7ed681a1, 0xa880, 0x40c9, {0xb4, 0xed, 0x0b, 0xee, 0x1e, 0x15, 0xf5, 0x49}};
constexpr GUID kIStorageItem = {
    0x4207a996, 0xca2f, 0x42f7, {0xbd, 0xe8, 0x8b, 0x10, 0x45, 0x7a, 0x7f, 0x30}};
constexpr GUID kIUriRuntimeClass = {
    0x9e365e57, 0x48b2, 0x4160, {0x95, 0x6f, 0xc7, 0x38, 0x51, 0x20, 0xbb, 0xfc}};
constexpr GUID kIStringable = {
    0x96369f54, 0x8eb6, 0x48f0, {0xab, 0xce, 0xc1, 0xb2, 0x11, 0xe6, 0x27, 0xc3}};
constexpr GUID kIAsyncInfo = {
    0x00000036, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// Parameterized instances (UUIDv5 of their signatures).
constexpr GUID kIAsyncOperationOfString = {
    0x3e1fe603, 0xf897, 0x5263, {0xb3, 0x28, 0x08, 0x06, 0x42, 0x6b, 0x8a, 0x79}};
// The handler has an identifier of its own, distinct from that of the operation it belongs to.
// put_Completed queries the handler for this one, so mixing up the two makes it refuse the
// handler.
constexpr GUID kHandlerOfString = {
    0xb79a741f, 0x7fb5, 0x50ae, {0x9e, 0x99, 0x91, 0x12, 0x01, 0xec, 0x3d, 0x41}};
constexpr GUID kIAsyncOperationOfUri = {
    0x641cb9dd, 0xa28d, 0x59e2, {0xb8, 0xdb, 0xa2, 0x27, 0xed, 0xa6, 0xcf, 0x2e}};
constexpr GUID kHandlerOfUri = {
    0xad46f1cc, 0x2bb0, 0x585c, {0x98, 0x85, 0x03, 0xc2, 0x78, 0x0d, 0x4d, 0x58}};
// Identifies the list itself, while kIAsyncOperationOfItems below identifies the read that
// produces it.
constexpr GUID kIVectorViewOfStorageItem = {
    0x85575a41, 0x06cb, 0x58d0, {0xb9, 0x8a, 0x7c, 0x8f, 0x06, 0xe6, 0xe9, 0xd7}};
constexpr GUID kIAsyncOperationOfItems = {
    0x4b1c0fd7, 0x7a01, 0x5e7a, {0xa6, 0xfe, 0xbe, 0x45, 0x00, 0x28, 0x3f, 0x23}};
constexpr GUID kHandlerOfItems = {
    0x51436e75, 0xace1, 0x5a68, {0xb2, 0x60, 0xf8, 0x43, 0xb8, 0x46, 0xf0, 0xdb}};

// Windows.ApplicationModel.IAppInstanceStatics
struct IAppInstanceStatics : IInspectable {
  // IInspectable takes slots 0 to 5, three from IUnknown and three of its own, so the first method
  // declared in each interface derived from it is slot 6. Inserting, removing or reordering a
  // declaration shifts all that follow.
  virtual HRESULT STDMETHODCALLTYPE get_RecommendedInstance(IInspectable** value) = 0;
  // Slot 7. The result can be null although the call succeeds, when there is nothing to report
  // about the activation.
  virtual HRESULT STDMETHODCALLTYPE GetActivatedEventArgs(IInspectable** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindOrRegisterInstanceForKey(HSTRING key,
                                                                 IInspectable** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unregister() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetInstances(IInspectable** result) = 0;
};

// Windows.ApplicationModel.Activation.IActivatedEventArgs
struct IActivatedEventArgs : IInspectable {
  // Tells which further interface is worth querying for; kKindShareTarget goes with
  // IShareTargetActivatedEventArgs.
  virtual HRESULT STDMETHODCALLTYPE get_Kind(INT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PreviousExecutionState(INT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SplashScreen(IInspectable** value) = 0;
};

// Declared ahead because the next interface only needs a pointer to it, while its full definition
// follows further down.
struct IShareOperation;

// Windows.ApplicationModel.Activation.IShareTargetActivatedEventArgs
struct IShareTargetActivatedEventArgs : IInspectable {
  // Slot 6 of a table separate from that of IActivatedEventArgs, so a caller has to query for this
  // interface first and cannot just cast the pointer.
  virtual HRESULT STDMETHODCALLTYPE get_ShareOperation(IShareOperation** value) = 0;
};

// Declared ahead for the same reason: get_Data needs only the pointer type.
struct IDataPackageView;

// Windows.ApplicationModel.DataTransfer.ShareTarget.IShareOperation
struct IShareOperation : IInspectable {
  // Slot 6. The view comes back with a reference that belongs to the caller.
  virtual HRESULT STDMETHODCALLTYPE get_Data(IDataPackageView** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_QuickLinkId(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveThisQuickLink() = 0;
  virtual HRESULT STDMETHODCALLTYPE ReportStarted() = 0;
  virtual HRESULT STDMETHODCALLTYPE ReportDataRetrieved() = 0;
  virtual HRESULT STDMETHODCALLTYPE ReportSubmittedBackgroundTask() = 0;
  virtual HRESULT STDMETHODCALLTYPE ReportCompletedWithQuickLink(IInspectable* quick_link) = 0;
  // Slot 13, right after the quick link variant in slot 12. That one takes a pointer and this one
  // takes nothing, so calling one slot too early passes whatever the argument register happens to
  // hold.
  virtual HRESULT STDMETHODCALLTYPE ReportCompleted() = 0;
  virtual HRESULT STDMETHODCALLTYPE ReportError(HSTRING value) = 0;
};

// Windows.ApplicationModel.DataTransfer.IDataPackageView. The asynchronous
// operations are handed out as IInspectable-derived pointers of the right
// parameterized interface.
struct IDataPackageView : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Properties(IInspectable** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RequestedOperation(UINT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReportOperationCompleted(UINT32 value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AvailableFormats(IInspectable** format_ids) = 0;
  // The answer is one byte wide. A caller that passes a four-byte BOOL gets only its first byte
  // written and must have cleared the others.
  virtual HRESULT STDMETHODCALLTYPE Contains(HSTRING format_id, boolean_t* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDataAsync(HSTRING format_id, IInspectable** operation) = 0;
  // The parameter type says only IInspectable, so the compiler cannot check what a caller makes of
  // the pointer. What is stored is an IAsyncOperation<HSTRING>, and the caller has to treat it as
  // exactly that.
  virtual HRESULT STDMETHODCALLTYPE GetTextAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCustomTextAsync(HSTRING format_id,
                                                       IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetUriAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHtmlFormatAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetResourceMapAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRtfAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBitmapAsync(IInspectable** operation) = 0;
  // The read yields a whole list, so its result type is IStorageItemVectorView* and not a single
  // item.
  virtual HRESULT STDMETHODCALLTYPE GetStorageItemsAsync(IInspectable** operation) = 0;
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

// Windows.Storage.IStorageItem
struct IStorageItem : IInspectable {
  // Overloads have no common name at this level: each form is a method with its own name and slot.
  // Rename and delete thus fill slots 6 to 9, and leaving out the short forms would move get_Path
  // from 12 to 10.
  virtual HRESULT STDMETHODCALLTYPE RenameAsyncOverloadDefaultOptions(HSTRING name,
                                                                      IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE RenameAsync(HSTRING name, INT32 option,
                                                IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteAsyncOverloadDefaultOptions(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteAsync(INT32 option, IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBasicPropertiesAsync(IInspectable** operation) = 0;
  // Slot 11, next to get_Path in slot 12 and with the same signature. Being off by one therefore
  // neither crashes nor fails to compile; it yields the name in place of the path.
  virtual HRESULT STDMETHODCALLTYPE get_Name(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Path(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Attributes(UINT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DateCreated(INT64* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsOfType(INT32 type, boolean_t* value) = 0;
};

// Windows.Foundation.IUriRuntimeClass, as far as the string forms go; the
// later slots are declared so that a caller reaching past them lands on a
// refusal instead of off the table.
struct IUriRuntimeClass : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_AbsoluteUri(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DisplayUri(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Domain(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Extension(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Fragment(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Host(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Password(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Path(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Query(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_QueryParsed(IInspectable** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RawUri(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SchemeName(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_UserName(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Port(INT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Suspicious(boolean_t* value) = 0;
  // Takes another URI through this same interface, not a string, so a caller needs two URI objects
  // to compare.
  virtual HRESULT STDMETHODCALLTYPE Equals(IUriRuntimeClass* other, boolean_t* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE CombineUri(HSTRING relative, IUriRuntimeClass** instance) = 0;
};

// Windows.Foundation.IStringable
struct IStringable : IInspectable {
  // Slot 6 of its own table. On a URI object the same slot number of IUriRuntimeClass is
  // get_AbsoluteUri, so using the wrong pointer may go unnoticed when both return the same text.
  virtual HRESULT STDMETHODCALLTYPE ToString(HSTRING* value) = 0;
};

// Windows.Foundation.IAsyncInfo
struct IAsyncInfo : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) = 0;
  // Slot 7, an AsyncStatusValue passed as a plain 32-bit integer.
  virtual HRESULT STDMETHODCALLTYPE get_Status(INT32* status) = 0;
  // Slot 8. The failure of the read is in the out parameter, while the return value speaks only
  // for the call itself, so both have to be looked at.
  virtual HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* error) = 0;
  virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

// Operation and handler refer to each other: Invoke takes the operation and put_Completed takes
// the handler. This declaration breaks the circle.
template <typename Result>
struct IAsyncOperation;

// Windows.Foundation.AsyncOperationCompletedHandler<T>: IUnknown, Invoke at 3.
template <typename Result>
struct ICompletedHandler : IUnknown {
  // The status is passed along, so a handler can tell success from failure without querying for
  // IAsyncInfo.
  virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation<Result>* operation, INT32 status) = 0;
};

// Windows.Foundation.IAsyncOperation<T>
template <typename Result>
struct IAsyncOperation : IInspectable {
  virtual HRESULT STDMETHODCALLTYPE put_Completed(ICompletedHandler<Result>* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Completed(ICompletedHandler<Result>** handler) = 0;
  // Slot 8. `Result` is already the type used at the interface, so text arrives through an
  // HSTRING* and a URI through an IUriRuntimeClass**. Either way the caller owns what it receives
  // and has to delete the string or release the object.
  virtual HRESULT STDMETHODCALLTYPE GetResults(Result* results) = 0;
};

// Windows.Foundation.Collections.IVectorView<IStorageItem>
struct IStorageItemVectorView : IInspectable {
  // The index counts from 0, and the item comes back with a reference of its own, independent of
  // the list's lifetime.
  virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, IStorageItem** item) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) = 0;
  virtual HRESULT STDMETHODCALLTYPE IndexOf(IStorageItem* item, UINT32* index,
                                            boolean_t* found) = 0;
  // The array is passed as a capacity and a pointer, with the number of items filled in reported
  // separately. Four parameters are expected here, so a declaration that drops the capacity would
  // shift the ones after it.
  virtual HRESULT STDMETHODCALLTYPE GetMany(UINT32 start, UINT32 capacity, IStorageItem** items,
                                            UINT32* actual) = 0;
};

}  // namespace orvat::standin::share

#endif  // ORVAT_STANDIN_SHARE_PLATFORM_PLATFORM_ABI_H_
