// Reading a share through the runtime interfaces, against stand-ins of the
// runtime objects: every object and string released, the standard format
// identifiers read at each test, the asynchronous reads waited for.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_winrt.h"
#include "share/share_intake.h"
#include "share/winrt/async_wait.h"
#include "share/winrt/winrt_share_source.h"

namespace {

using namespace winrt_abi;
using Paths = std::vector<std::wstring>;

// Made-up identifiers, handed out by FakeFormats and compared in FakeDataView::Contains. A source
// that passed a name of its own instead of the identifier it had read would find no format
// offered.
constexpr wchar_t kTextId[] = L"Fake.Text";
constexpr wchar_t kUriId[] = L"Fake.Uri";
constexpr wchar_t kStorageItemsId[] = L"Fake.StorageItems";

struct Scenario {
  HRESULT app_instance_lookup = S_OK;
  HRESULT formats_lookup = S_OK;
  bool has_arguments = true;
  ActivationKind kind = 2;
  bool is_share_target = true;
  std::optional<std::wstring> text;
  std::optional<std::wstring> uri;
  std::optional<Paths> item_paths;
  // The default finishes a read on another thread, so a test that does not choose still goes
  // through the wait.
  Finish finish = Finish::kLaterOnAThread;
  AsyncStatus text_status = kAsyncCompleted;
  AsyncStatus uri_status = kAsyncCompleted;
  AsyncStatus items_status = kAsyncCompleted;
  HRESULT read_error = E_ACCESSDENIED;  // of a read that ends in kAsyncError

  // Counted by FakeFormats::Id and set back to 0 whenever a test assigns a fresh Scenario.
  int format_id_reads = 0;
};

// Global because the makers given to FakeOperation and the activation function are plain function
// pointers, which can carry no state of their own.
Scenario g_scenario;

// Only the path can be read from an item; the other methods fail with E_NOTIMPL and leave their
// out parameters alone.
class FakeStorageItem final : public Fake<IStorageItem> {
 public:
  explicit FakeStorageItem(std::wstring path) : path_(std::move(path)) {}
  HRESULT STDMETHODCALLTYPE RenameAsyncOverloadDefaultOptions(HSTRING,
                                                              IInspectable**) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE RenameAsync(HSTRING, INT32, IInspectable**) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DeleteAsyncOverloadDefaultOptions(IInspectable**) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DeleteAsync(INT32, IInspectable**) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetBasicPropertiesAsync(IInspectable**) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Name(HSTRING*) noexcept override { return E_NOTIMPL; }
  // Makes a new string at each call, which the caller has to free; ExpectAllReleased compares the
  // strings made with those freed.
  HRESULT STDMETHODCALLTYPE get_Path(HSTRING* value) noexcept override {
    *value = MakeString(path_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Attributes(UINT32*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_DateCreated(INT64*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsOfType(UINT32, Boolean*) noexcept override { return E_NOTIMPL; }

 private:
  // Gives the pointer for an interface identifier, or null for one the object does not have. The
  // cast comes before the conversion to void*, which keeps no type, so the caller gets the address
  // of that very interface.
  void* Find(REFIID iid) override {
    if (IsEqualIID(iid, kIidIStorageItem) || IsEqualIID(iid, kIidIInspectable) ||
        IsEqualIID(iid, kIidIUnknown)) {
      return static_cast<IStorageItem*>(this);
    }
    return nullptr;
  }
  std::wstring path_;
};

// The offered paths as a vector view. IndexOf and GetMany are refused, so the items can be reached
// only through get_Size and GetAt.
class FakeItems final : public Fake<IStorageItemVectorView> {
 public:
  explicit FakeItems(Paths paths) : paths_(std::move(paths)) {}
  // Each call makes another item, so reading one index twice gives two objects, each to be
  // released.
  HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, IStorageItem** item) noexcept override {
    // The last valid index is the size less one: of three paths, index 2 gives an item and index 3
    // gives kBounds.
    if (index >= paths_.size()) return kBounds;
    *item = new FakeStorageItem(paths_[index]);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) noexcept override {
    *size = static_cast<UINT32>(paths_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IndexOf(IStorageItem*, UINT32*, Boolean*) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetMany(UINT32, UINT32, IStorageItem**, UINT32*) noexcept override {
    return E_NOTIMPL;
  }

 private:
  void* Find(REFIID iid) override {
    if (IsEqualIID(iid, kIidIStorageItemVectorView) || IsEqualIID(iid, kIidIInspectable) ||
        IsEqualIID(iid, kIidIUnknown)) {
      return static_cast<IStorageItemVectorView*>(this);
    }
    return nullptr;
  }
  Paths paths_;
};

// A URI whose text is had only from ToString, on its second interface: a caller holding the
// IUriRuntimeClass that the read returned must query for IStringable first.
class FakeUri final : public Fake<IUriRuntimeClass, IStringable> {
 public:
  HRESULT STDMETHODCALLTYPE ToString(HSTRING* value) noexcept override {
    *value = MakeString(*g_scenario.uri);
    return S_OK;
  }

 private:
  void* Find(REFIID iid) override {
    if (IsEqualIID(iid, kIidIUriRuntimeClass) || IsEqualIID(iid, kIidIInspectable) ||
        IsEqualIID(iid, kIidIUnknown)) {
      return static_cast<IUriRuntimeClass*>(this);
    }
    // The second base lies at another address in the object than the first, so it needs its own
    // cast. IUnknown is answered from the first base every time, as COM identity requires.
    if (IsEqualIID(iid, kIidIStringable)) return static_cast<IStringable*>(this);
    return nullptr;
  }
};

// The makers of the read results, passed to FakeOperation. Each dereferences its optional, so it
// may run only for a format the scenario offers; a caller that asks Contains first keeps to that.
HSTRING MakeText() { return MakeString(*g_scenario.text); }
IUriRuntimeClass* MakeUri() { return new FakeUri(); }
IStorageItemVectorView* MakeItems() { return new FakeItems(*g_scenario.item_paths); }

// The offered data. The list of available formats is refused, so a caller has to test each format
// through Contains.
class FakeDataView final : public Fake<IDataPackageView> {
 public:
  HRESULT STDMETHODCALLTYPE get_Properties(IInspectable**) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_RequestedOperation(UINT32*) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ReportOperationCompleted(UINT32) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AvailableFormats(IInspectable**) noexcept override {
    return E_NOTIMPL;
  }
  // True only when the identifier is known and its value is set: with just a text in the scenario,
  // "Fake.Text" gives true and "Fake.Uri" false.
  HRESULT STDMETHODCALLTYPE Contains(HSTRING format_id, Boolean* value) noexcept override {
    const std::wstring id = StringOf(format_id);
    *value = (id == kTextId && g_scenario.text) || (id == kUriId && g_scenario.uri) ||
             (id == kStorageItemsId && g_scenario.item_paths);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataAsync(HSTRING, IInspectable**) noexcept override {
    return E_NOTIMPL;
  }
  // Starting a read succeeds even when the scenario wants it to fail; the failure shows only in
  // the status the operation ends with. The three reads share one way of finishing and one error
  // but have a status each, so one can fail while the others complete.
  HRESULT STDMETHODCALLTYPE GetTextAsync(TextOperation** operation) noexcept override {
    *operation = new FakeOperation<HSTRING>(g_scenario.finish, g_scenario.text_status, &MakeText,
                                            g_scenario.read_error);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCustomTextAsync(HSTRING, TextOperation**) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetUriAsync(UriOperation** operation) noexcept override {
    *operation = new FakeOperation<IUriRuntimeClass*>(g_scenario.finish, g_scenario.uri_status,
                                                      &MakeUri, g_scenario.read_error);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHtmlFormatAsync(TextOperation**) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetResourceMapAsync(IInspectable**) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetRtfAsync(TextOperation**) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetBitmapAsync(IInspectable**) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE
  GetStorageItemsAsync(StorageItemsOperation** operation) noexcept override {
    *operation = new FakeOperation<IStorageItemVectorView*>(
        g_scenario.finish, g_scenario.items_status, &MakeItems, g_scenario.read_error);
    return S_OK;
  }

 private:
  void* Find(REFIID iid) override {
    if (IsEqualIID(iid, kIidIDataPackageView) || IsEqualIID(iid, kIidIInspectable) ||
        IsEqualIID(iid, kIidIUnknown)) {
      return static_cast<IDataPackageView*>(this);
    }
    return nullptr;
  }
};

class FakeShareOperation final : public Fake<IShareOperation> {
 public:
  HRESULT STDMETHODCALLTYPE get_Data(IDataPackageView** value) noexcept override {
    *value = new FakeDataView();
    return S_OK;
  }

 private:
  void* Find(REFIID iid) override {
    if (IsEqualIID(iid, kIidIShareOperation) || IsEqualIID(iid, kIidIInspectable) ||
        IsEqualIID(iid, kIidIUnknown)) {
      return static_cast<IShareOperation*>(this);
    }
    return nullptr;
  }
};

// The kind and the share-target interface are set apart in the scenario, so that arguments can
// claim the share kind and yet lack the interface that leads to the share.
class FakeActivatedArgs final : public Fake<IActivatedEventArgs, IShareTargetActivatedEventArgs> {
 public:
  HRESULT STDMETHODCALLTYPE get_Kind(ActivationKind* value) noexcept override {
    *value = g_scenario.kind;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_PreviousExecutionState(INT32*) noexcept override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_SplashScreen(IInspectable**) noexcept override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ShareOperation(IShareOperation** value) noexcept override {
    *value = new FakeShareOperation();
    return S_OK;
  }

 private:
  void* Find(REFIID iid) override {
    if (IsEqualIID(iid, kIidIActivatedEventArgs) || IsEqualIID(iid, kIidIInspectable) ||
        IsEqualIID(iid, kIidIUnknown)) {
      return static_cast<IActivatedEventArgs*>(this);
    }
    // With is_share_target off this falls through to null, and the query fails; the test below
    // expects E_NOINTERFACE for it.
    if (IsEqualIID(iid, kIidIShareTargetActivatedEventArgs) && g_scenario.is_share_target) {
      return static_cast<IShareTargetActivatedEventArgs*>(this);
    }
    return nullptr;
  }
};

class FakeAppInstance final : public Fake<IAppInstanceStatics> {
 public:
  HRESULT STDMETHODCALLTYPE get_RecommendedInstance(IInspectable**) noexcept override {
    return E_NOTIMPL;
  }
  // Missing arguments are a success with a null result, not an error, so the caller has to check
  // the pointer as well as the HRESULT.
  HRESULT STDMETHODCALLTYPE GetActivatedEventArgs(IActivatedEventArgs** result) noexcept override {
    *result = g_scenario.has_arguments ? new FakeActivatedArgs() : nullptr;
    return S_OK;
  }

 private:
  void* Find(REFIID iid) override {
    if (IsEqualIID(iid, kIidIAppInstanceStatics) || IsEqualIID(iid, kIidIInspectable) ||
        IsEqualIID(iid, kIidIUnknown)) {
      return static_cast<IAppInstanceStatics*>(this);
    }
    return nullptr;
  }
};

// All six getters go through Id, so reading an identifier the intake has no use for, such as the
// one for HTML, would also raise the count above the three expected.
class FakeFormats final : public Fake<IStandardDataFormatsStatics> {
 public:
  HRESULT STDMETHODCALLTYPE get_Text(HSTRING* value) noexcept override {
    return Id(kTextId, value);
  }
  HRESULT STDMETHODCALLTYPE get_Uri(HSTRING* value) noexcept override { return Id(kUriId, value); }
  HRESULT STDMETHODCALLTYPE get_Html(HSTRING* value) noexcept override {
    return Id(L"Fake.Html", value);
  }
  HRESULT STDMETHODCALLTYPE get_Rtf(HSTRING* value) noexcept override {
    return Id(L"Fake.Rtf", value);
  }
  HRESULT STDMETHODCALLTYPE get_Bitmap(HSTRING* value) noexcept override {
    return Id(L"Fake.Bitmap", value);
  }
  HRESULT STDMETHODCALLTYPE get_StorageItems(HSTRING* value) noexcept override {
    return Id(kStorageItemsId, value);
  }

 private:
  static HRESULT Id(const wchar_t* id, HSTRING* value) {
    ++g_scenario.format_id_reads;
    *value = MakeString(id);
    return S_OK;
  }
  void* Find(REFIID iid) override {
    if (IsEqualIID(iid, kIidIStandardDataFormatsStatics) || IsEqualIID(iid, kIidIInspectable) ||
        IsEqualIID(iid, kIidIUnknown)) {
      return static_cast<IStandardDataFormatsStatics*>(this);
    }
    return nullptr;
  }
};

// Stands in for the runtime's lookup of a class by name. The out pointer is cleared first, so the
// early returns leave null in it, and a scenario's lookup error is returned before an object is
// made, so there is nothing to release.
HRESULT WINAPI FakeGetActivationFactory(HSTRING class_name, REFIID iid, void** factory) {
  *factory = nullptr;
  const std::wstring name = StringOf(class_name);
  ComPtr<IInspectable> statics;
  if (name == kAppInstanceClass) {
    if (FAILED(g_scenario.app_instance_lookup)) return g_scenario.app_instance_lookup;
    statics = ComPtr<IInspectable>::Adopt(new FakeAppInstance());
  } else if (name == kStandardDataFormatsClass) {
    if (FAILED(g_scenario.formats_lookup)) return g_scenario.formats_lookup;
    statics = ComPtr<IInspectable>::Adopt(new FakeFormats());
  } else {
    return REGDB_E_CLASSNOTREG;
  }
  // The query takes a reference for the caller, and the one held by `statics` goes when the
  // function returns. The object then lives as long as the caller keeps it, or ends here if the
  // interface is refused.
  return statics->QueryInterface(iid, factory);
}

class WinRtShareSource : public ::testing::Test {
 protected:
  void SetUp() override {
    g_scenario = Scenario();
    // Set back before each test, so that what one test leaves behind is not held against the next.
    CurrentLedger().live_objects = 0;
    CurrentLedger().strings_made = 0;
    CurrentLedger().strings_freed = 0;
  }
  void TearDown() override { ExpectAllReleased(); }

  // Also called within the loops of the tests, where the trace names the pass or case that leaked.
  // The ledger is not reset between passes, so a leak shows in the later ones too: the first to
  // fail is the one to look at.
  static void ExpectAllReleased() {
    EXPECT_EQ(CurrentLedger().live_objects, 0) << "a runtime object was not released";
    EXPECT_EQ(CurrentLedger().strings_made, CurrentLedger().strings_freed)
        << "a runtime string was not freed";
  }

  // For tests that need the recorded failures too; ReadSharePayloadWith gives the payload alone.
  ShareIntake Read() const { return ReadShareIntake(*MakeWinRtShareSource(api_)); }

  const WinRtApi api_ = CountingApi(&FakeGetActivationFactory);
};

TEST_F(WinRtShareSource, ReadsEveryFormatHoweverTheReadsFinish) {
  const struct {
    const char* name;
    Finish finish;
  } finishes[] = {{"on another thread", Finish::kLaterOnAThread},
                  {"already", Finish::kAlready},
                  {"while the handler is set", Finish::kInsideSetHandler}};
  for (const auto& f : finishes) {
    SCOPED_TRACE(f.name);
    // A whole new scenario, not just new values: the count of identifier reads would otherwise go
    // on from the pass before and be 6 in the second.
    g_scenario = Scenario();
    g_scenario.finish = f.finish;
    g_scenario.text = L"some text";
    g_scenario.uri = L"https://example.com/a b";
    // The empty path in the middle must stay as an entry of its own, in its place, rather than be
    // skipped.
    g_scenario.item_paths = Paths{L"C:\\x\\file.txt", L"", L"D:\\folder"};
    // The text is offered but does not appear, since the URI is the content when both can be read.
    // Each backslash of a path is doubled by the JSON and again by the C++ literal, hence four.
    EXPECT_EQ(ReadSharePayloadWith(api_),
              L"{\"content\":\"https://example.com/a b\",\"attachments\":["
              L"{\"type\":3,\"path\":\"C:\\\\x\\\\file.txt\"},{\"type\":3,\"path\":\"\"},"
              L"{\"type\":3,\"path\":\"D:\\\\folder\"}]}");
    EXPECT_EQ(g_scenario.format_id_reads, 3) << "one identifier read per test";
    ExpectAllReleased();
  }
}

TEST_F(WinRtShareSource, ReadsTheTextWhenNoUriIsOffered) {
  // The length is given because a bare literal would end at the null after "a". The six units are
  // a, null, b, space and the two halves of a surrogate pair; the payload escapes the null and
  // leaves the pair as it is.
  g_scenario.text = std::wstring(L"a\0b \xD83D\xDE00", 6);
  g_scenario.item_paths = Paths{};
  EXPECT_EQ(ReadSharePayloadWith(api_),
            L"{\"content\":\"a\\u0000b \xD83D\xDE00\",\"attachments\":[]}");
}

// A share that offers nothing gives "{}", unlike an activation that is no share, which gives an
// empty string. All three formats are still tested for.
TEST_F(WinRtShareSource, OffersNothingThatIsRead) {
  EXPECT_EQ(ReadSharePayloadWith(api_), L"{}");
  EXPECT_EQ(g_scenario.format_id_reads, 3);
}

// One row of the table below. `arrange` is a plain function pointer, so its lambdas can capture
// nothing and work on the scenario they are given. The failures are compared in order as well as
// by value.
struct FailureCase {
  const char* name;
  void (*arrange)(Scenario&);
  const wchar_t* payload;
  std::vector<ShareFailure> failures;
};

// Offers every format, so that whatever a payload lacks is due to the failure arranged, not to
// missing data. The three values differ, so the payload shows which one was used.
void OfferAll(Scenario& s) {
  s.text = L"t";
  s.uri = L"u";
  s.item_paths = Paths{L"p"};
}

// Two kinds of outcome: when the share cannot be reached, the payload is empty; once it is
// reached, a failure costs only the format it struck, and the rest is still given. Having no
// arguments, or those of another kind, is no failure and records none.
TEST_F(WinRtShareSource, GivesWhatThePolicySaysForEachFailure) {
  const FailureCase cases[] = {
      {"no AppInstance class",
       [](Scenario& s) {
         OfferAll(s);
         s.app_instance_lookup = REGDB_E_CLASSNOTREG;
       },
       L"",
       {{ShareStep::kActivationArguments, REGDB_E_CLASSNOTREG}}},
      {"no activation arguments",
       [](Scenario& s) {
         OfferAll(s);
         s.has_arguments = false;
       },
       L"",
       {}},
      {"a launch",
       [](Scenario& s) {
         OfferAll(s);
         // The kind alone decides here: the arguments would still answer for the share-target
         // interface.
         s.kind = 0;
       },
       L"",
       {}},
      {"share kind without share-target arguments",
       [](Scenario& s) {
         OfferAll(s);
         s.is_share_target = false;
       },
       L"",
       {{ShareStep::kShareTargetArguments, E_NOINTERFACE}}},
      {"no StandardDataFormats class",
       [](Scenario& s) {
         OfferAll(s);
         // The lookup fails for each of the three format tests and is recorded for each, but the
         // share itself was reached, so the payload is "{}" and not empty.
         s.formats_lookup = REGDB_E_CLASSNOTREG;
       },
       L"{}",
       {{ShareStep::kTextTest, REGDB_E_CLASSNOTREG},
        {ShareStep::kUriTest, REGDB_E_CLASSNOTREG},
        {ShareStep::kStorageItemsTest, REGDB_E_CLASSNOTREG}}},
      {"text read cancelled",
       [](Scenario& s) {
         // No URI is offered here, because it would become the content and hide the loss of the
         // text.
         s.text = L"t";
         s.item_paths = Paths{L"p"};
         s.text_status = kAsyncCanceled;
       },
       L"{\"attachments\":[{\"type\":3,\"path\":\"p\"}]}",
       {{ShareStep::kTextRead, kOperationCanceled}}},
      {"URI read failed",
       [](Scenario& s) {
         OfferAll(s);
         // The text steps in as the content, and the failed URI read is recorded all the same,
         // with the scenario's default read_error.
         s.uri_status = kAsyncError;
       },
       L"{\"content\":\"t\",\"attachments\":[{\"type\":3,\"path\":\"p\"}]}",
       {{ShareStep::kUriRead, E_ACCESSDENIED}}},
      {"items read failed",
       [](Scenario& s) {
         OfferAll(s);
         // After a failed read the attachments key is left out, so it cannot be taken for an empty
         // list of items.
         s.items_status = kAsyncError;
       },
       L"{\"content\":\"u\"}",
       {{ShareStep::kStorageItemsRead, E_ACCESSDENIED}}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before `arrange`, which changes only a few fields and relies on defaults for the
    // others.
    g_scenario = Scenario();
    c.arrange(g_scenario);
    const ShareIntake intake = Read();
    EXPECT_EQ(intake.payload, c.payload);
    EXPECT_TRUE(intake.failures == c.failures);
    ExpectAllReleased();
  }
}

}  // namespace
