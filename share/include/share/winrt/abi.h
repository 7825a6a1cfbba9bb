// The Windows Runtime interfaces that reading a share needs, declared at the
// binary level: slots in vtable order, default-interface pointers for runtime
// classes, one-byte booleans. Unused slots are placeholders that keep the
// later ones in place; they are never called.
//
// Each interface is written once, as a list of its slots with their numbers.
// The list declares the interface's methods, and lays out a record of one
// pointer per slot whose offsets the compiler checks against those numbers:
// a slot left out, added or moved fails the build instead of calling the
// wrong method on Windows. The methods' order is their vtable order, as in
// every C++ ABI on Windows for single inheritance without overloads (these
// interfaces have none). x86-64 only: every slot is eight bytes.
#ifndef ORVAT_SHARE_WINRT_ABI_H_
#define ORVAT_SHARE_WINRT_ABI_H_

#include <windows.h>
#include <inspectable.h>

#include <cstddef>
#include <type_traits>

// A slot of an interface's list: its number, the method's name, its parameters.
#define ORVAT_WINRT_METHOD(slot, name, parameters) \
  virtual HRESULT STDMETHODCALLTYPE name parameters = 0;
#define ORVAT_WINRT_SLOT_FIELD(slot, name, parameters) void* name;
#define ORVAT_WINRT_SLOT_CHECK(slot, name, parameters) \
  static_assert(offsetof(Slots, name) == (slot) * sizeof(void*), #name " belongs in slot " #slot);

// Checks `interface_type` against its slot list; `inherited` is the number of
// slots before its own (3 for a delegate, which derives from IUnknown; 6 for
// every other interface, which derives from IInspectable).
#define ORVAT_WINRT_CHECK_LAYOUT(layout_name, interface_type, slot_list, inherited) \
  namespace layout_name {                                                           \
  struct Slots {                                                                    \
    void* inherited_slots[inherited];                                               \
    slot_list(ORVAT_WINRT_SLOT_FIELD)                                               \
  };                                                                                \
  static_assert(sizeof(interface_type) == sizeof(void*),                            \
                #interface_type " holds its vtable pointer and nothing else");      \
  static_assert(std::is_base_of<IInspectable, interface_type>::value ==             \
                    ((inherited) == kInspectableSlots),                             \
                #interface_type " derives from the base its slots start after");    \
  slot_list(ORVAT_WINRT_SLOT_CHECK)                                                 \
  }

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

constexpr int kUnknownSlots = 3;      // QueryInterface, AddRef, Release
constexpr int kInspectableSlots = 6;  // then GetIids, GetRuntimeClassName, GetTrustLevel

static_assert(sizeof(void*) == 8, "the slots and handles below are laid out for x86-64");
static_assert(sizeof(Boolean) == 1, "the runtime's boolean is one byte, not a BOOL");
static_assert(sizeof(ActivationKind) == 4 && sizeof(AsyncStatus) == 4,
              "the runtime's enumerations are 32-bit");
static_assert(sizeof(HSTRING) == 8, "a string crosses as a pointer-sized handle");
static_assert(sizeof(HRESULT) == 4, "every method answers a 32-bit HRESULT");
static_assert(sizeof(IID) == 16 && offsetof(IID, Data2) == 4 && offsetof(IID, Data3) == 6 &&
                  offsetof(IID, Data4) == 8,
              "an interface identifier is 16 bytes: 32, 16, 16 bits and eight bytes");

// The slot lists keep one slot a line.
// clang-format off

// Windows.Foundation.IAsyncInfo
#define ORVAT_WINRT_IASYNCINFO_SLOTS(SLOT)      \
  SLOT(6, get_Id, (UINT32* id))                 \
  SLOT(7, get_Status, (AsyncStatus* status))    \
  SLOT(8, get_ErrorCode, (HRESULT* error_code)) \
  SLOT(9, Cancel, ())                           \
  SLOT(10, Close, ())
struct IAsyncInfo : IInspectable {
  ORVAT_WINRT_IASYNCINFO_SLOTS(ORVAT_WINRT_METHOD)
};
ORVAT_WINRT_CHECK_LAYOUT(async_info_layout, IAsyncInfo, ORVAT_WINRT_IASYNCINFO_SLOTS,
                         kInspectableSlots)

template <typename Result>
struct IAsyncOperation;

// Windows.Foundation.AsyncOperationCompletedHandler<T>: a delegate, so it
// derives from IUnknown and Invoke is slot 3.
#define ORVAT_WINRT_COMPLETED_HANDLER_SLOTS(SLOT) \
  SLOT(3, Invoke, (IAsyncOperation<Result>* operation, AsyncStatus status))
template <typename Result>
struct IAsyncOperationCompletedHandler : IUnknown {
  ORVAT_WINRT_COMPLETED_HANDLER_SLOTS(ORVAT_WINRT_METHOD)
};

// Windows.Foundation.IAsyncOperation<T>; Result is the type at the binary
// level (HSTRING, or an interface pointer).
#define ORVAT_WINRT_IASYNCOPERATION_SLOTS(SLOT)                               \
  SLOT(6, put_Completed, (IAsyncOperationCompletedHandler<Result>* handler))  \
  SLOT(7, get_Completed, (IAsyncOperationCompletedHandler<Result>** handler)) \
  SLOT(8, GetResults, (Result* results))
template <typename Result>
struct IAsyncOperation : IInspectable {
  ORVAT_WINRT_IASYNCOPERATION_SLOTS(ORVAT_WINRT_METHOD)
};

// Windows.Foundation.Collections.IVectorView<T>
#define ORVAT_WINRT_IVECTORVIEW_SLOTS(SLOT)                    \
  SLOT(6, GetAt, (UINT32 index, Item* item))                   \
  SLOT(7, get_Size, (UINT32* size))                            \
  SLOT(8, IndexOf, (Item item, UINT32* index, Boolean* found)) \
  SLOT(9, GetMany, (UINT32 start, UINT32 capacity, Item* items, UINT32* actual))
template <typename Item>
struct IVectorView : IInspectable {
  ORVAT_WINRT_IVECTORVIEW_SLOTS(ORVAT_WINRT_METHOD)
};

// Windows.Foundation.IStringable
#define ORVAT_WINRT_ISTRINGABLE_SLOTS(SLOT) SLOT(6, ToString, (HSTRING* value))
struct IStringable : IInspectable {
  ORVAT_WINRT_ISTRINGABLE_SLOTS(ORVAT_WINRT_METHOD)
};
ORVAT_WINRT_CHECK_LAYOUT(stringable_layout, IStringable, ORVAT_WINRT_ISTRINGABLE_SLOTS,
                         kInspectableSlots)

// Windows.Foundation.IUriRuntimeClass, the default interface of Uri. Only its
// identity matters here: its string form is read through IStringable.
struct IUriRuntimeClass : IInspectable {};
static_assert(sizeof(IUriRuntimeClass) == sizeof(void*), "IUriRuntimeClass is only an identity");

// Windows.Storage.IStorageItem
#define ORVAT_WINRT_ISTORAGEITEM_SLOTS(SLOT)                            \
  SLOT(6, RenameAsyncOverloadDefaultOptions, (HSTRING, IInspectable**)) \
  SLOT(7, RenameAsync, (HSTRING, INT32, IInspectable**))                \
  SLOT(8, DeleteAsyncOverloadDefaultOptions, (IInspectable**))          \
  SLOT(9, DeleteAsync, (INT32, IInspectable**))                         \
  SLOT(10, GetBasicPropertiesAsync, (IInspectable**))                   \
  SLOT(11, get_Name, (HSTRING* value))                                  \
  SLOT(12, get_Path, (HSTRING* value))                                  \
  SLOT(13, get_Attributes, (UINT32* value))                             \
  SLOT(14, get_DateCreated, (INT64* value))                             \
  SLOT(15, IsOfType, (UINT32 type, Boolean* value))
struct IStorageItem : IInspectable {
  ORVAT_WINRT_ISTORAGEITEM_SLOTS(ORVAT_WINRT_METHOD)
};
ORVAT_WINRT_CHECK_LAYOUT(storage_item_layout, IStorageItem, ORVAT_WINRT_ISTORAGEITEM_SLOTS,
                         kInspectableSlots)

using IStorageItemVectorView = IVectorView<IStorageItem*>;
using TextOperation = IAsyncOperation<HSTRING>;
using UriOperation = IAsyncOperation<IUriRuntimeClass*>;
using StorageItemsOperation = IAsyncOperation<IStorageItemVectorView*>;

// The generic interfaces, in each instance the intake uses.
#define ORVAT_WINRT_CHECK_ASYNC_LAYOUT(layout_name, Result)                                \
  ORVAT_WINRT_CHECK_LAYOUT(layout_name##_operation, IAsyncOperation<Result>,               \
                           ORVAT_WINRT_IASYNCOPERATION_SLOTS, kInspectableSlots)           \
  ORVAT_WINRT_CHECK_LAYOUT(layout_name##_handler, IAsyncOperationCompletedHandler<Result>, \
                           ORVAT_WINRT_COMPLETED_HANDLER_SLOTS, kUnknownSlots)
ORVAT_WINRT_CHECK_ASYNC_LAYOUT(text_layout, HSTRING)
ORVAT_WINRT_CHECK_ASYNC_LAYOUT(uri_layout, IUriRuntimeClass*)
ORVAT_WINRT_CHECK_ASYNC_LAYOUT(storage_items_layout, IStorageItemVectorView*)
ORVAT_WINRT_CHECK_LAYOUT(storage_item_vector_layout, IStorageItemVectorView,
                         ORVAT_WINRT_IVECTORVIEW_SLOTS, kInspectableSlots)

// Windows.ApplicationModel.DataTransfer.IDataPackageView
#define ORVAT_WINRT_IDATAPACKAGEVIEW_SLOTS(SLOT)                               \
  SLOT(6, get_Properties, (IInspectable** value))                              \
  SLOT(7, get_RequestedOperation, (UINT32* value))                             \
  SLOT(8, ReportOperationCompleted, (UINT32 value))                            \
  SLOT(9, get_AvailableFormats, (IInspectable** format_ids))                   \
  SLOT(10, Contains, (HSTRING format_id, Boolean* value))                      \
  SLOT(11, GetDataAsync, (HSTRING format_id, IInspectable** operation))        \
  SLOT(12, GetTextAsync, (TextOperation** operation))                          \
  SLOT(13, GetCustomTextAsync, (HSTRING format_id, TextOperation** operation)) \
  SLOT(14, GetUriAsync, (UriOperation** operation))                            \
  SLOT(15, GetHtmlFormatAsync, (TextOperation** operation))                    \
  SLOT(16, GetResourceMapAsync, (IInspectable** operation))                    \
  SLOT(17, GetRtfAsync, (TextOperation** operation))                           \
  SLOT(18, GetBitmapAsync, (IInspectable** operation))                         \
  SLOT(19, GetStorageItemsAsync, (StorageItemsOperation** operation))
struct IDataPackageView : IInspectable {
  ORVAT_WINRT_IDATAPACKAGEVIEW_SLOTS(ORVAT_WINRT_METHOD)
};
ORVAT_WINRT_CHECK_LAYOUT(data_package_view_layout, IDataPackageView,
                         ORVAT_WINRT_IDATAPACKAGEVIEW_SLOTS, kInspectableSlots)

// Windows.ApplicationModel.DataTransfer.ShareTarget.IShareOperation. The
// overload with a quick link comes before the plain ReportCompleted.
#define ORVAT_WINRT_ISHAREOPERATION_SLOTS(SLOT)                          \
  SLOT(6, get_Data, (IDataPackageView** value))                          \
  SLOT(7, get_QuickLinkId, (HSTRING* value))                             \
  SLOT(8, RemoveThisQuickLink, ())                                       \
  SLOT(9, ReportStarted, ())                                             \
  SLOT(10, ReportDataRetrieved, ())                                      \
  SLOT(11, ReportSubmittedBackgroundTask, ())                            \
  SLOT(12, ReportCompletedWithQuickLink, (IInspectable* quick_link))     \
  SLOT(13, ReportCompleted, ())                                          \
  SLOT(14, ReportError, (HSTRING value))
struct IShareOperation : IInspectable {
  ORVAT_WINRT_ISHAREOPERATION_SLOTS(ORVAT_WINRT_METHOD)
};
ORVAT_WINRT_CHECK_LAYOUT(share_operation_layout, IShareOperation,
                         ORVAT_WINRT_ISHAREOPERATION_SLOTS, kInspectableSlots)

// Windows.ApplicationModel.Activation.IShareTargetActivatedEventArgs
#define ORVAT_WINRT_ISHARETARGETACTIVATEDEVENTARGS_SLOTS(SLOT) \
  SLOT(6, get_ShareOperation, (IShareOperation** value))
struct IShareTargetActivatedEventArgs : IInspectable {
  ORVAT_WINRT_ISHARETARGETACTIVATEDEVENTARGS_SLOTS(ORVAT_WINRT_METHOD)
};
ORVAT_WINRT_CHECK_LAYOUT(share_target_arguments_layout, IShareTargetActivatedEventArgs,
                         ORVAT_WINRT_ISHARETARGETACTIVATEDEVENTARGS_SLOTS, kInspectableSlots)

// Windows.ApplicationModel.Activation.IActivatedEventArgs
#define ORVAT_WINRT_IACTIVATEDEVENTARGS_SLOTS(SLOT)   \
  SLOT(6, get_Kind, (ActivationKind* value))          \
  SLOT(7, get_PreviousExecutionState, (INT32* value)) \
  SLOT(8, get_SplashScreen, (IInspectable** value))
struct IActivatedEventArgs : IInspectable {
  ORVAT_WINRT_IACTIVATEDEVENTARGS_SLOTS(ORVAT_WINRT_METHOD)
};
ORVAT_WINRT_CHECK_LAYOUT(activated_arguments_layout, IActivatedEventArgs,
                         ORVAT_WINRT_IACTIVATEDEVENTARGS_SLOTS, kInspectableSlots)

// Windows.ApplicationModel.IAppInstanceStatics
#define ORVAT_WINRT_IAPPINSTANCESTATICS_SLOTS(SLOT)        \
  SLOT(6, get_RecommendedInstance, (IInspectable** value)) \
  SLOT(7, GetActivatedEventArgs, (IActivatedEventArgs** result))
struct IAppInstanceStatics : IInspectable {
  ORVAT_WINRT_IAPPINSTANCESTATICS_SLOTS(ORVAT_WINRT_METHOD)
};
ORVAT_WINRT_CHECK_LAYOUT(app_instance_statics_layout, IAppInstanceStatics,
                         ORVAT_WINRT_IAPPINSTANCESTATICS_SLOTS, kInspectableSlots)

// Windows.ApplicationModel.DataTransfer.IStandardDataFormatsStatics
#define ORVAT_WINRT_ISTANDARDDATAFORMATSSTATICS_SLOTS(SLOT) \
  SLOT(6, get_Text, (HSTRING* value))                       \
  SLOT(7, get_Uri, (HSTRING* value))                        \
  SLOT(8, get_Html, (HSTRING* value))                       \
  SLOT(9, get_Rtf, (HSTRING* value))                        \
  SLOT(10, get_Bitmap, (HSTRING* value))                    \
  SLOT(11, get_StorageItems, (HSTRING* value))
struct IStandardDataFormatsStatics : IInspectable {
  ORVAT_WINRT_ISTANDARDDATAFORMATSSTATICS_SLOTS(ORVAT_WINRT_METHOD)
};
ORVAT_WINRT_CHECK_LAYOUT(standard_data_formats_layout, IStandardDataFormatsStatics,
                         ORVAT_WINRT_ISTANDARDDATAFORMATSSTATICS_SLOTS, kInspectableSlots)

// clang-format on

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
