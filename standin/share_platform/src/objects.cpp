/*
 * Plays the system's side of a share activation, with what is offered and how each read ends taken
 * from CurrentScenario(). MakeFactory gives the entry point; from there a caller goes through the
 * activation arguments and the share operation to a data view, whose reads are asynchronous
 * operations. A read runs from HandOut through Start, put_Completed, Finish and Deliver, and its
 * value is made when GetResults is called. The objects share one ShareProgress, which holds
 * reports to their order and stops reads made outside the allowed stage. Steps along the way go to
 * the record, and a call out of order ends the process through Misuse.
 */
#include "objects.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "com_object.h"
#include "scenario.h"

namespace orvat::standin::share {
namespace {

// The format identifiers, as Windows names the clipboard formats behind them.
constexpr wchar_t kTextFormat[] = L"Text";
constexpr wchar_t kUriFormat[] = L"UniformResourceLocatorW";
constexpr wchar_t kStorageItemsFormat[] = L"Shell IDList Array";

// The cast is needed because the value has its top bit set and does not fit a signed 32-bit
// HRESULT as written. GetResults answers with this code for a canceled read.
constexpr HRESULT kIllegalMethodCall = static_cast<HRESULT>(0x8000000Eu);
constexpr HRESULT kOutOfBounds = static_cast<HRESULT>(0x8000000Bu);  // E_BOUNDS

// Keeps ASCII and turns every other UTF-16 unit into one '?', so the length stays the same and a
// surrogate pair becomes two marks. The record is therefore lossy for such text: L"é1" is written
// as "?1".
std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

// Copies by length rather than up to a terminator, so a null character inside the string survives.
// A null HSTRING is the empty string and gives an empty result. The caller keeps its HSTRING.
std::wstring FromHString(HSTRING text) {
  UINT32 length = 0;
  const wchar_t* buffer = WindowsGetStringRawBuffer(text, &length);
  return buffer == nullptr ? std::wstring() : std::wstring(buffer, length);
}

// The class names of this process's top-level windows, or "none".
std::string WindowsOfThisProcess() {
  std::string names;
  // EnumWindows calls back before it returns, so handing it the address of the local string is
  // sound.
  EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        // TRUE goes on to the next window; FALSE here would end the enumeration at the first
        // window of another process.
        if (process != GetCurrentProcessId()) return TRUE;
        // Starts out empty, so a window whose class name cannot be fetched adds an empty name
        // rather than stack contents.
        wchar_t name[256] = L"";
        GetClassNameW(window, name, 256);
        std::string& list = *reinterpret_cast<std::string*>(context);
        // The comma goes in front of a name once the list has content: windows of classes A and B
        // give "A,B".
        list += (list.empty() ? "" : ",") + Narrow(name);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&names));
  return names.empty() ? "none" : names;
}

// The share's reports, as the share operation hears them, and how much was
// read before each: the results fetched and the items' paths. One share per
// process, as Windows starts a target for each share.
class ShareProgress {
 public:
  // Every read of the shared data comes after ReportStarted and before
  // ReportDataRetrieved (after which the source may be gone) and the final
  // report.
  void CheckRead(const char* call) {
    // The stage is copied under the lock and judged after it is released, because Misuse does not
    // return and would leave the lock held.
    AcquireSRWLockShared(&lock_);
    const Stage stage = stage_;
    ReleaseSRWLockShared(&lock_);
    if (stage == Stage::kNone) Misuse(call, "read before ReportStarted");
    if (stage == Stage::kDataRetrieved) {
      Misuse(call, "read after ReportDataRetrieved, when the source may be gone");
    }
    if (stage == Stage::kFinal) Misuse(call, "read after the final report");
  }
  // Interlocked rather than under lock_, since results may be fetched on several threads.
  void CountResults() { InterlockedIncrement(&results_); }
  // Counts calls, not distinct items: reading the path of the same item twice adds two.
  void CountPath() { InterlockedIncrement(&paths_); }

  // Records "report <name> results=<n> paths=<n>[ refused 0x<hr>][ text=...]"
  // and answers the report: in this order, each once.
  HRESULT Report(const char* call, const char* name, const std::string& detail) {
    AcquireSRWLockExclusive(&lock_);
    const Stage before = stage_;
    // Both endings lead to the same stage, so a completed report after an error report, or the
    // reverse, is a report after the final one.
    const bool final_report = std::string(name) == "completed" || std::string(name) == "error";
    const Stage after = std::string(name) == "started"          ? Stage::kStarted
                        : std::string(name) == "data-retrieved" ? Stage::kDataRetrieved
                                                                : Stage::kFinal;
    // A report is in order only if it moves exactly one stage on. From kStarted (1),
    // data-retrieved (2) passes; from kNone (0), completed (3) does not, since 1 was due.
    const bool in_order = static_cast<int>(after) == static_cast<int>(before) + 1;
    // The stage moves before the scenario's refusal is looked up, so a refused report still counts
    // as made, and making it again is a misuse.
    if (in_order) stage_ = after;
    ReleaseSRWLockExclusive(&lock_);
    if (!in_order) {
      // The final stage is tested first, since otherwise a second final report would be called a
      // repeat. An earlier stage counts as a repeat too: ReportStarted after ReportDataRetrieved
      // compares 1 with 2 and says "reported twice".
      Misuse(call, before == Stage::kFinal         ? "a report after the final one"
                   : static_cast<int>(after) <= static_cast<int>(before)
                       ? "reported twice"
                       : final_report ? "a final report before ReportDataRetrieved"
                                      : "ReportDataRetrieved before ReportStarted");
    }
    const HRESULT answer = RefusalOf(name);
    // wsprintfA is not told the buffer size. The fixed text takes 16 characters and each number at
    // most 11, so 39 with the terminator is the longest line. Wider text here needs a larger
    // buffer.
    char line[64];
    wsprintfA(line, " results=%ld paths=%ld", results_, paths_);
    std::string recorded = std::string("report ") + name + line;
    // Only a failure code is noted as a refusal; a success code set by the scenario is returned
    // without a mark in the record.
    if (FAILED(answer)) {
      char code[32];
      wsprintfA(code, " refused 0x%08lX", static_cast<unsigned long>(answer));
      recorded += code;
    }
    Record(recorded + detail);
    return answer;
  }

  // True after a refused final report as well, because the stage has moved by then.
  bool Finished() {
    AcquireSRWLockShared(&lock_);
    const bool finished = stage_ == Stage::kFinal;
    ReleaseSRWLockShared(&lock_);
    return finished;
  }

 private:
  // The values must stay consecutive and in the order of the reports, because Report does
  // arithmetic on them.
  enum class Stage { kNone, kStarted, kDataRetrieved, kFinal };

  // The first entry with a matching name decides; a report that the scenario does not list is
  // answered with S_OK.
  static HRESULT RefusalOf(const char* name) {
    for (const ReportRefusal& refusal : CurrentScenario().refused_reports) {
      if (refusal.report == name) return refusal.answer;
    }
    return S_OK;
  }

  // Guards stage_ alone; the two counters below rely on interlocked increments.
  SRWLOCK lock_ = SRWLOCK_INIT;
  Stage stage_ = Stage::kNone;
  volatile LONG results_ = 0;
  volatile LONG paths_ = 0;
};

// A function-local static is initialized once even when threads race for it. Since the state
// belongs to the process and not to a ShareOperation, a second ShareOperation goes on from the
// stage the first one reached.
ShareProgress& Progress() {
  static ShareProgress* const progress = new ShareProgress();  // never freed: used at exit
  return *progress;
}

// One shared file, known only by its path. It holds its own copy, so it stays usable after the
// vector it came from is released.
class StorageItem final : public IStorageItem, public ComObject {
 public:
  explicit StorageItem(std::wstring path) : ComObject("StorageItem"), path_(std::move(path)) {}
  STANDIN_INSPECTABLE(StorageItem)
  STANDIN_UNEXPECTED(StorageItem, RenameAsyncOverloadDefaultOptions, HSTRING, IInspectable**)
  STANDIN_UNEXPECTED(StorageItem, RenameAsync, HSTRING, INT32, IInspectable**)
  STANDIN_UNEXPECTED(StorageItem, DeleteAsyncOverloadDefaultOptions, IInspectable**)
  STANDIN_UNEXPECTED(StorageItem, DeleteAsync, INT32, IInspectable**)
  STANDIN_UNEXPECTED(StorageItem, GetBasicPropertiesAsync, IInspectable**)
  STANDIN_UNEXPECTED(StorageItem, get_Attributes, UINT32*)
  STANDIN_UNEXPECTED(StorageItem, get_DateCreated, INT64*)
  STANDIN_UNEXPECTED(StorageItem, IsOfType, INT32, boolean_t*)
  HRESULT STDMETHODCALLTYPE get_Path(HSTRING* value) noexcept override {
    CheckAlive("StorageItem::get_Path");
    Progress().CheckRead("StorageItem::get_Path");
    Progress().CountPath();
    return MakeString(path_, value);
  }
  // Answered as Windows would, the last part of the path, so that a caller
  // that reads it for the path gets a wrong payload, not just a failure.
  HRESULT STDMETHODCALLTYPE get_Name(HSTRING* value) noexcept override {
    Unexpected("StorageItem::get_Name");
    // For C:\a\b.txt the last backslash is at index 4, so the name starts at 5: "b.txt". Without a
    // backslash, npos + 1 wraps to 0 and the whole path is the name.
    return MakeString(path_.substr(path_.find_last_of(L'\\') + 1), value);
  }

 private:
  void* Find(REFIID iid) override { return IsEqualGUID(iid, kIStorageItem) ? Primary() : nullptr; }
  void* Primary() override { return static_cast<IStorageItem*>(this); }
  const std::wstring path_;
};

// The list of shared items, fixed when it is built. It stores paths, and GetAt makes an item from
// one on demand.
class StorageItemVector final : public IStorageItemVectorView, public ComObject {
 public:
  explicit StorageItemVector(std::vector<std::wstring> paths)
      : ComObject("IVectorView<IStorageItem>"), paths_(std::move(paths)) {}
  STANDIN_INSPECTABLE(StorageItemVector)
  HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, IStorageItem** item) noexcept override {
    CheckAlive("IVectorView<IStorageItem>::GetAt");
    Progress().CheckRead("IVectorView<IStorageItem>::GetAt");
    if (item == nullptr) return E_POINTER;
    *item = nullptr;
    // With two paths, 0 and 1 are valid and 2 fails, leaving the caller's pointer null; an empty
    // list refuses every index. Each success makes a new item whose first reference belongs to the
    // caller, so asking twice for one index gives two objects to release.
    if (index >= paths_.size()) return kOutOfBounds;
    *item = new StorageItem(paths_[index]);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) noexcept override {
    CheckAlive("IVectorView<IStorageItem>::get_Size");
    Progress().CheckRead("IVectorView<IStorageItem>::get_Size");
    *size = static_cast<UINT32>(paths_.size());
    return S_OK;
  }
  STANDIN_UNEXPECTED(StorageItemVector, IndexOf, IStorageItem*, UINT32*, boolean_t*)
  STANDIN_UNEXPECTED(StorageItemVector, GetMany, UINT32, UINT32, IStorageItem**, UINT32*)

 private:
  void* Find(REFIID iid) override {
    return IsEqualGUID(iid, kIVectorViewOfStorageItem) ? Primary() : nullptr;
  }
  void* Primary() override { return static_cast<IStorageItemVectorView*>(this); }
  const std::vector<std::wstring> paths_;
};

// Gives back the scenario's text exactly as written: nothing is parsed or normalized, so both
// getters return the same string whether or not it is a well-formed URI.
class Uri final : public IUriRuntimeClass, public IStringable, public ComObject {
 public:
  explicit Uri(std::wstring text) : ComObject("Uri"), text_(std::move(text)) {}
  STANDIN_INSPECTABLE(Uri)
  HRESULT STDMETHODCALLTYPE ToString(HSTRING* value) noexcept override {
    CheckAlive("IStringable::ToString");
    Progress().CheckRead("IStringable::ToString");
    return MakeString(text_, value);
  }
  HRESULT STDMETHODCALLTYPE get_AbsoluteUri(HSTRING* value) noexcept override {
    CheckAlive("Uri::get_AbsoluteUri");
    return MakeString(text_, value);
  }
  STANDIN_UNEXPECTED(Uri, get_DisplayUri, HSTRING*)
  STANDIN_UNEXPECTED(Uri, get_Domain, HSTRING*)
  STANDIN_UNEXPECTED(Uri, get_Extension, HSTRING*)
  STANDIN_UNEXPECTED(Uri, get_Fragment, HSTRING*)
  STANDIN_UNEXPECTED(Uri, get_Host, HSTRING*)
  STANDIN_UNEXPECTED(Uri, get_Password, HSTRING*)
  STANDIN_UNEXPECTED(Uri, get_Path, HSTRING*)
  STANDIN_UNEXPECTED(Uri, get_Query, HSTRING*)
  STANDIN_UNEXPECTED(Uri, get_QueryParsed, IInspectable**)
  STANDIN_UNEXPECTED(Uri, get_RawUri, HSTRING*)
  STANDIN_UNEXPECTED(Uri, get_SchemeName, HSTRING*)
  STANDIN_UNEXPECTED(Uri, get_UserName, HSTRING*)
  STANDIN_UNEXPECTED(Uri, get_Port, INT32*)
  STANDIN_UNEXPECTED(Uri, get_Suspicious, boolean_t*)
  STANDIN_UNEXPECTED(Uri, Equals, IUriRuntimeClass*, boolean_t*)
  STANDIN_UNEXPECTED(Uri, CombineUri, HSTRING, IUriRuntimeClass**)

 private:
  void* Find(REFIID iid) override {
    if (IsEqualGUID(iid, kIUriRuntimeClass)) return Primary();
    // The cast matters because the result travels as void*. IStringable is a second base with its
    // own vtable, so returning the Primary() pointer here would make the caller invoke the wrong
    // methods.
    if (IsEqualGUID(iid, kIStringable)) return static_cast<IStringable*>(this);
    return nullptr;
  }
  void* Primary() override { return static_cast<IUriRuntimeClass*>(this); }
  const std::wstring text_;
};

// What carries a completion into the apartment of the thread that set the
// handler, as COM carries the call of a source in another process: an
// object of that apartment, marshaled to the thread that finishes the read,
// which calls it through COM. Any interface that the system can marshal
// would do; IPersist has the simplest call. Not agile and no marshaler of
// its own, so COM gives a thread of another apartment a proxy: in a
// single-threaded apartment the call waits in that thread's queue until the
// thread serves its apartment; in the multi-threaded apartment it runs
// directly on the calling thread, as on an RPC thread.
class CompletionRelay final : public IPersist {
 public:
  // The count starts at one, held by whoever creates the relay; that holder must release it once
  // COM has its own reference.
  explicit CompletionRelay(std::function<void()> deliver) : deliver_(std::move(deliver)) {}
  CompletionRelay(const CompletionRelay&) = delete;
  CompletionRelay& operator=(const CompletionRelay&) = delete;

  // Answers to these two interfaces alone. Adding IAgileObject or IMarshal would let COM hand out
  // a direct pointer, and the handler would then run on the worker thread instead of in its own
  // apartment.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualGUID(iid, kIUnknown) || IsEqualGUID(iid, IID_IPersist)) {
      *out = static_cast<IPersist*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() noexcept override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() noexcept override {
    // The count is kept in a local because the members are gone after the delete.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  // The call itself is the message; the class identifier is only filler. Delivery happens at most
  // once, as the function is moved out before it runs, so a second or nested call finds nothing to
  // do.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) noexcept override {
    if (id != nullptr) *id = CLSID_NULL;
    if (deliver_) {
      const std::function<void()> deliver = std::move(deliver_);
      // A moved-from std::function is in an unspecified state, so it is cleared explicitly for the
      // test above to work next time.
      deliver_ = nullptr;
      deliver();
    }
    return S_OK;
  }

 private:
  // Private, so that Release is the only way to end a relay and it cannot be placed on the stack.
  ~CompletionRelay() = default;
  volatile LONG references_ = 1;
  std::function<void()> deliver_;
};

// The parameterized IIDs of each operation this stand-in hands out.
template <typename Result>
struct OperationIids;
// Each instantiation of a parameterized interface has an IID of its own. The general template is
// only declared, so an Operation over another result type fails to compile until its pair is added
// here.
template <>
struct OperationIids<HSTRING> {
  static constexpr const GUID& kOperation = kIAsyncOperationOfString;
  static constexpr const GUID& kHandler = kHandlerOfString;
};
template <>
struct OperationIids<IUriRuntimeClass*> {
  static constexpr const GUID& kOperation = kIAsyncOperationOfUri;
  static constexpr const GUID& kHandler = kHandlerOfUri;
};
template <>
struct OperationIids<IStorageItemVectorView*> {
  static constexpr const GUID& kOperation = kIAsyncOperationOfItems;
  static constexpr const GUID& kHandler = kHandlerOfItems;
};

// An asynchronous read that finishes as the scenario says: at once, later on
// a thread of its own, while its handler is being set, once the thread that
// started it handles a message, or never.
template <typename Result>
class Operation final : public IAsyncOperation<Result>, public IAsyncInfo, public ComObject {
 public:
  using Producer = std::function<HRESULT(Result*)>;

  // Must run on the thread that asks for the read, because its id is what later decides between
  // "caller" and "other" and whether the handler must be agile. The read name is kept as a
  // pointer, so it has to outlive the operation, as a literal does.
  Operation(const char* kind, const char* read, ReadOutcome outcome, Producer produce)
      : ComObject(kind),
        read_(read),
        outcome_(outcome),
        produce_(std::move(produce)),
        creator_thread_(GetCurrentThreadId()) {}

  // Only two timings act here. The others leave the status at kStarted, and put_Completed either
  // finishes the read or leaves it waiting.
  void Start() {
    const Scenario& scenario = CurrentScenario();
    if (scenario.timing == Timing::kAtOnce) {
      Finish();
    } else if (scenario.timing == Timing::kLater) {
      // Taken before the thread exists, since the thread may run at once. Without it the caller's
      // last release could leave the operation dead while the thread still has to pass it to the
      // handler.
      HoldForOwnThread();
      StartThread(&Operation::Later, this);
    }
  }

  STANDIN_INSPECTABLE(Operation)

  HRESULT STDMETHODCALLTYPE put_Completed(ICompletedHandler<Result>* handler) noexcept override {
    CheckAlive("IAsyncOperation::put_Completed");
    Progress().CheckRead("IAsyncOperation::put_Completed");
    if (handler == nullptr) return E_POINTER;
    AcquireSRWLockExclusive(&lock_);
    // Tested and set under one lock, so two racing calls cannot both count as the first. The mark
    // also stays after a refused handler: a second attempt following E_NOINTERFACE is a misuse.
    const bool again = handler_set_;
    handler_set_ = true;
    ReleaseSRWLockExclusive(&lock_);
    if (again)
      Misuse("IAsyncOperation::put_Completed",
             std::string("called twice on the ") + read_ + " read");

    // What marshalling would ask of it: the handler must be the delegate
    // type this operation calls.
    ICompletedHandler<Result>* typed = nullptr;
    // A successful query brings a reference of its own. That one is stored or delivered and then
    // released in Deliver; the reference passed in by the caller is left alone.
    if (FAILED(handler->QueryInterface(OperationIids<Result>::kHandler,
                                       reinterpret_cast<void**>(&typed))) ||
        typed == nullptr) {
      Record(std::string("handler-refused ") + read_);
      return E_NOINTERFACE;
    }
    // The status test and the storing of the handler form one step, matching the one in Finish. If
    // Finish came first, the status is final and the handler is called here; otherwise Finish
    // finds it stored. Splitting the step could lose the completion or deliver it twice.
    AcquireSRWLockExclusive(&lock_);
    const bool finished = status_ != kStarted;
    if (!finished) handler_ = typed;
    ReleaseSRWLockExclusive(&lock_);
    if (finished) {
      Deliver(typed);
    } else if (CurrentScenario().timing == Timing::kWhileSettingHandler) {
      // The handler runs inside this call, before put_Completed returns to the caller.
      Finish();
    } else if (CurrentScenario().timing == Timing::kFromAnotherProcess) {
      // Recorded before the worker starts, so "waiting" precedes "completed" in the record.
      Record(std::string("waiting ") + read_);
      FinishFromAnotherProcess();
    } else {
      // The caller waits for it from here on.
      Record(std::string("waiting ") + read_);
    }
    return S_OK;
  }
  STANDIN_UNEXPECTED(Operation, get_Completed, ICompletedHandler<Result>**)
  HRESULT STDMETHODCALLTYPE GetResults(Result* results) noexcept override {
    CheckAlive("IAsyncOperation::GetResults");
    if (results == nullptr) return E_POINTER;
    // Read once, so that the checks below all judge the same value even if the read finishes
    // meanwhile.
    const INT32 status = Status();
    if (status == kStarted) {
      Misuse("IAsyncOperation::GetResults",
             std::string("called before the ") + read_ + " read completed");
    }
    Progress().CheckRead("IAsyncOperation::GetResults");
    Record(std::string("results ") + read_);
    // A canceled or failed read is recorded as fetched but not counted: after one failed text read
    // the record has "results text" while the next report still says results=0.
    if (status == kCanceled) return kIllegalMethodCall;
    if (status == kError) return outcome_.error;
    Progress().CountResults();
    // The value is produced anew for each call, so fetching a URI twice gives two objects, each
    // with a reference for the caller, and counts as two results.
    return produce_(results);
  }

  STANDIN_UNEXPECTED(Operation, get_Id, UINT32*)
  HRESULT STDMETHODCALLTYPE get_Status(INT32* status) noexcept override {
    CheckAlive("IAsyncInfo::get_Status");
    *status = Status();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* error) noexcept override {
    CheckAlive("IAsyncInfo::get_ErrorCode");
    *error = Status() == kError ? outcome_.error : S_OK;
    return S_OK;
  }
  STANDIN_UNEXPECTED(Operation, Cancel)
  STANDIN_UNEXPECTED(Operation, Close)

 private:
  // The source answers once the handler is set, so the completion always
  // has to find its way into the caller's apartment.
  void FinishFromAnotherProcess() {
    // The relay holds a plain pointer to the operation; the hold taken below for the worker thread
    // keeps the operation alive until the relay has been called.
    auto* relay = new CompletionRelay([this] { DeliverHandler(); });
    IStream* stream = nullptr;
    // Has to run on the thread that set the handler, because COM ties the marshaled interface to
    // the apartment of the calling thread. On a thread in no apartment it fails, which is reported
    // as a misuse.
    const HRESULT hr = CoMarshalInterThreadInterfaceInStream(IID_IPersist, relay, &stream);
    relay->Release();  // the marshaled reference keeps it
    if (FAILED(hr)) {
      char code[16];
      wsprintfA(code, "0x%08lX", static_cast<unsigned long>(hr));
      Misuse("IAsyncOperation::put_Completed",
             std::string("the handler cannot be marshaled from the thread that set it (") + code +
                 "): is it in no apartment?");
    }
    HoldForOwnThread();
    // A thread routine takes a single pointer, so the operation and the stream travel as a pair.
    // The new thread owns the pair and frees it.
    auto* job = new std::pair<Operation*, IStream*>(this, stream);
    StartThread(&Operation::FromAnotherProcess, job);
  }

  static DWORD WINAPI FromAnotherProcess(void* context) {
    std::unique_ptr<std::pair<Operation*, IStream*>> job(
        static_cast<std::pair<Operation*, IStream*>*>(context));
    Operation* operation = job->first;
    // The thread needs an apartment before it can unmarshal the relay.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IPersist* relay = nullptr;
    // Releases the stream as well, so only the pair is left for the unique_ptr to free.
    if (FAILED(CoGetInterfaceAndReleaseStream(job->second, IID_IPersist,
                                              reinterpret_cast<void**>(&relay)))) {
      Misuse("from-another-process timing", "CoGetInterfaceAndReleaseStream failed");
    }
    // The status must be final before the relay is called, since a handler that fetches its
    // results while the status is still kStarted would be a misuse. Passing false leaves handler_
    // in place for DeliverHandler.
    operation->Finish(false);
    // Returns once the caller's apartment has served the call, which may be
    // never.
    CLSID unused;
    relay->GetClassID(&unused);
    // The proxy must go before CoUninitialize, which closes down this thread's use of COM.
    relay->Release();
    CoUninitialize();
    // Comes last, because until the relay's call has returned the handler may still be using the
    // operation.
    operation->DropOwnThreadHold();
    return 0;
  }

  // Called in the caller's apartment (on its thread, or on this stand-in's
  // thread when that apartment is the multi-threaded one), where the
  // handler may be called whether it is agile or not.
  void DeliverHandler() {
    AcquireSRWLockExclusive(&lock_);
    // Taking the pointer out and clearing the field hands its reference to Deliver, which releases
    // it.
    ICompletedHandler<Result>* handler = handler_;
    handler_ = nullptr;
    ReleaseSRWLockExclusive(&lock_);
    Record(std::string("delivered ") + read_ + " thread=" +
           (GetCurrentThreadId() == creator_thread_ ? "caller" : "other"));
    // No agility check: COM has already brought the call into the right apartment, even where the
    // thread is not the creator.
    if (handler != nullptr) Deliver(handler, false);
  }

  static DWORD WINAPI Later(void* context) {
    auto* operation = static_cast<Operation*>(context);
    // During the delay the caller may or may not set its handler. If it has not, Finish only sets
    // the status, and put_Completed delivers when it comes.
    Sleep(CurrentScenario().delay_ms);
    operation->Finish();
    operation->DropOwnThreadHold();
    return 0;
  }

  // SRW locks are not recursive, so this must not be called by code that already holds lock_.
  INT32 Status() {
    AcquireSRWLockShared(&lock_);
    const INT32 status = status_;
    ReleaseSRWLockShared(&lock_);
    return status;
  }

  // Sets the final status and, unless `deliver` is false (the caller's
  // apartment delivers it), calls the handler set meanwhile.
  void Finish(bool deliver = true) {
    AcquireSRWLockExclusive(&lock_);
    status_ = outcome_.status;
    ICompletedHandler<Result>* handler = deliver ? handler_ : nullptr;
    if (deliver) handler_ = nullptr;
    // Released before the handler is called, because a handler normally calls GetResults, which
    // takes this lock again and would hang.
    ReleaseSRWLockExclusive(&lock_);
    // Written before the handler runs, so "completed" comes ahead of the "results" line that the
    // handler causes. The window list shows which top-level windows the process had at that
    // moment.
    Record(std::string("completed ") + read_ + " status=" + std::to_string(outcome_.status) +
           " thread=" + (GetCurrentThreadId() == creator_thread_ ? "caller" : "other") +
           " windows=" + WindowsOfThisProcess());
    if (handler != nullptr) Deliver(handler);
  }

  // Calls the handler once and lets it go. Called on a thread other than the
  // one that started the read, it must be agile, unless COM brought the call
  // into the handler's apartment (`check_agile` false).
  void Deliver(ICompletedHandler<Result>* handler, bool check_agile = true) {
    // On the creating thread the handler is called without asking for agility. The query below is
    // only a probe, and its reference is given back at once.
    if (check_agile && GetCurrentThreadId() != creator_thread_) {
      IUnknown* agile = nullptr;
      if (FAILED(handler->QueryInterface(kIAgileObject, reinterpret_cast<void**>(&agile)))) {
        Misuse("AsyncOperationCompletedHandler::Invoke",
               "the handler is not agile, so Windows would call it on the apartment thread "
               "that waits for it");
      }
      agile->Release();
    }
    handler->Invoke(this, Status());
    // Gives up the reference that put_Completed obtained.
    handler->Release();
  }

  void* Find(REFIID iid) override {
    if (IsEqualGUID(iid, OperationIids<Result>::kOperation)) return Primary();
    if (IsEqualGUID(iid, kIAsyncInfo)) return static_cast<IAsyncInfo*>(this);
    return nullptr;
  }
  void* Primary() override { return static_cast<IAsyncOperation<Result>*>(this); }

  const char* const read_;
  const ReadOutcome outcome_;
  // Run by GetResults, possibly long after the call that created it has returned, so a producer
  // must own whatever it captures.
  const Producer produce_;
  const DWORD creator_thread_;
  SRWLOCK lock_ = SRWLOCK_INIT;
  INT32 status_ = kStarted;
  bool handler_set_ = false;
  // Owns a reference from put_Completed until delivery. For a read that does not finish it stays
  // set.
  ICompletedHandler<Result>* handler_ = nullptr;
};

template <typename Result>
HRESULT HandOut(const char* kind, const char* read, const ReadOutcome& outcome,
                typename Operation<Result>::Producer produce, IInspectable** out) {
  // Checked first, so that no operation is created without a place to return it.
  if (out == nullptr) return E_POINTER;
  // The creation reference goes to the caller through the out pointer. The cast names
  // IAsyncOperation because IAsyncInfo derives from IInspectable too, which makes a direct
  // conversion ambiguous.
  auto* operation = new Operation<Result>(kind, read, outcome, std::move(produce));
  *out = static_cast<IAsyncOperation<Result>*>(operation);
  operation->Start();
  return S_OK;
}

// Holds no data of its own: each call looks at the scenario, so views obtained separately give the
// same answers.
class DataPackageView final : public IDataPackageView, public ComObject {
 public:
  DataPackageView() : ComObject("DataPackageView") {}
  STANDIN_INSPECTABLE(DataPackageView)
  STANDIN_UNEXPECTED(DataPackageView, get_Properties, IInspectable**)
  STANDIN_UNEXPECTED(DataPackageView, get_RequestedOperation, UINT32*)
  STANDIN_UNEXPECTED(DataPackageView, ReportOperationCompleted, UINT32)
  STANDIN_UNEXPECTED(DataPackageView, get_AvailableFormats, IInspectable**)
  HRESULT STDMETHODCALLTYPE Contains(HSTRING format_id, boolean_t* value) noexcept override {
    CheckAlive("DataPackageView::Contains");
    Progress().CheckRead("DataPackageView::Contains");
    if (value == nullptr) return E_POINTER;
    const Scenario& s = CurrentScenario();
    const std::wstring id = FromHString(format_id);
    bool offered = false;
    // The identifiers are the same constants that the formats factory hands out, and they are
    // compared exactly, case included. Presence decides, not content: an empty text is still
    // offered. An unknown identifier is answered "no" and still succeeds.
    if (id == kTextFormat) offered = s.text.has_value();
    if (id == kUriFormat) offered = s.uri.has_value();
    if (id == kStorageItemsFormat) offered = s.item_paths.has_value();
    Record("contains " + Narrow(id) + (offered ? " yes" : " no"));
    *value = offered ? 1 : 0;
    return S_OK;
  }
  STANDIN_UNEXPECTED(DataPackageView, GetDataAsync, HSTRING, IInspectable**)
  HRESULT STDMETHODCALLTYPE GetTextAsync(IInspectable** operation) noexcept override {
    CheckAlive("DataPackageView::GetTextAsync");
    Progress().CheckRead("DataPackageView::GetTextAsync");
    const Scenario& s = CurrentScenario();
    if (!s.text) return Unexpected("DataPackageView::GetTextAsync without text");
    // Copied into the lambda by value, because the lambda runs in GetResults, after this function
    // has returned; a captured reference to the local would dangle.
    const std::wstring text = *s.text;
    return HandOut<HSTRING>(
        "text operation", "text", s.text_read,
        [text](HSTRING* result) { return MakeString(text, result); }, operation);
  }
  STANDIN_UNEXPECTED(DataPackageView, GetCustomTextAsync, HSTRING, IInspectable**)
  HRESULT STDMETHODCALLTYPE GetUriAsync(IInspectable** operation) noexcept override {
    CheckAlive("DataPackageView::GetUriAsync");
    Progress().CheckRead("DataPackageView::GetUriAsync");
    const Scenario& s = CurrentScenario();
    if (!s.uri) return Unexpected("DataPackageView::GetUriAsync without a URI");
    const std::wstring uri = *s.uri;
    return HandOut<IUriRuntimeClass*>(
        "URI operation", "uri", s.uri_read,
        [uri](IUriRuntimeClass** result) {
          *result = new Uri(uri);
          return S_OK;
        },
        operation);
  }
  STANDIN_UNEXPECTED(DataPackageView, GetHtmlFormatAsync, IInspectable**)
  STANDIN_UNEXPECTED(DataPackageView, GetResourceMapAsync, IInspectable**)
  STANDIN_UNEXPECTED(DataPackageView, GetRtfAsync, IInspectable**)
  STANDIN_UNEXPECTED(DataPackageView, GetBitmapAsync, IInspectable**)
  HRESULT STDMETHODCALLTYPE GetStorageItemsAsync(IInspectable** operation) noexcept override {
    CheckAlive("DataPackageView::GetStorageItemsAsync");
    Progress().CheckRead("DataPackageView::GetStorageItemsAsync");
    const Scenario& s = CurrentScenario();
    if (!s.item_paths) return Unexpected("DataPackageView::GetStorageItemsAsync without items");
    // An empty list differs from an absent one: it gives a normal read whose vector has size 0.
    const std::vector<std::wstring> paths = *s.item_paths;
    return HandOut<IStorageItemVectorView*>(
        "storage items operation", "files", s.items_read,
        [paths](IStorageItemVectorView** result) {
          *result = new StorageItemVector(paths);
          return S_OK;
        },
        operation);
  }

 private:
  void* Find(REFIID iid) override {
    return IsEqualGUID(iid, kIDataPackageView) ? Primary() : nullptr;
  }
  void* Primary() override { return static_cast<IDataPackageView*>(this); }
};

// Told how the share went: ReportStarted, ReportDataRetrieved, then one of
// ReportCompleted and ReportError, each once and in that order, the last
// call made on it, before its last release.
class ShareOperation final : public IShareOperation, public ComObject {
 public:
  ShareOperation() : ComObject("ShareOperation") {}
  // The IUnknown and IInspectable methods are written out in this class because Release has a
  // check of its own to add.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
    return Query("ShareOperation::QueryInterface", iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return Retain("ShareOperation::AddRef"); }
  ULONG STDMETHODCALLTYPE Release() noexcept override {
    const ULONG left = Drop("ShareOperation::Release");
    // The stage belongs to the process, so releasing any ShareOperation completely before the
    // final report ends the process, even if another one is still held.
    if (left == 0 && !Progress().Finished()) {
      Misuse("ShareOperation::Release",
             "last reference released without a final report (ReportCompleted or ReportError)");
    }
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) noexcept override {
    CheckAlive("ShareOperation::GetIids");
    *count = 0;
    *iids = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) noexcept override {
    CheckAlive("ShareOperation::GetRuntimeClassName");
    return MakeString(L"ShareOperation", name);
  }
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) noexcept override {
    CheckAlive("ShareOperation::GetTrustLevel");
    *level = BaseTrust;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Data(IDataPackageView** value) noexcept override {
    CheckAlive("ShareOperation::get_Data");
    // Only the final report bars this call. The view may be fetched before ReportStarted, since
    // its reads check the stage themselves.
    if (Progress().Finished()) Misuse("ShareOperation::get_Data", "called after the final report");
    if (value == nullptr) return E_POINTER;
    *value = new DataPackageView();
    return S_OK;
  }
  STANDIN_UNEXPECTED(ShareOperation, get_QuickLinkId, HSTRING*)
  STANDIN_UNEXPECTED(ShareOperation, RemoveThisQuickLink)
  HRESULT STDMETHODCALLTYPE ReportStarted() noexcept override {
    CheckAlive("ShareOperation::ReportStarted");
    return Progress().Report("ShareOperation::ReportStarted", "started", "");
  }
  HRESULT STDMETHODCALLTYPE ReportDataRetrieved() noexcept override {
    CheckAlive("ShareOperation::ReportDataRetrieved");
    return Progress().Report("ShareOperation::ReportDataRetrieved", "data-retrieved", "");
  }
  STANDIN_UNEXPECTED(ShareOperation, ReportSubmittedBackgroundTask)
  STANDIN_UNEXPECTED(ShareOperation, ReportCompletedWithQuickLink, IInspectable*)
  HRESULT STDMETHODCALLTYPE ReportCompleted() noexcept override {
    CheckAlive("ShareOperation::ReportCompleted");
    return Progress().Report("ShareOperation::ReportCompleted", "completed", "");
  }
  HRESULT STDMETHODCALLTYPE ReportError(HSTRING value) noexcept override {
    CheckAlive("ShareOperation::ReportError");
    // An error report ends the share just as a completed one does. The text goes into the record
    // with non-ASCII units as '?'.
    return Progress().Report("ShareOperation::ReportError", "error",
                             " text=" + Narrow(FromHString(value)));
  }

 private:
  void* Find(REFIID iid) override {
    return IsEqualGUID(iid, kIShareOperation) ? Primary() : nullptr;
  }
  void* Primary() override { return static_cast<IShareOperation*>(this); }
};

class ActivatedEventArgs final : public IActivatedEventArgs,
                                 public IShareTargetActivatedEventArgs,
                                 public ComObject {
 public:
  explicit ActivatedEventArgs(INT32 kind) : ComObject("ActivatedEventArgs"), kind_(kind) {}
  STANDIN_INSPECTABLE(ActivatedEventArgs)
  HRESULT STDMETHODCALLTYPE get_Kind(INT32* value) noexcept override {
    CheckAlive("IActivatedEventArgs::get_Kind");
    *value = kind_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_PreviousExecutionState(INT32* value) noexcept override {
    CheckAlive("IActivatedEventArgs::get_PreviousExecutionState");
    *value = 0;  // NotRunning
    return S_OK;
  }
  STANDIN_UNEXPECTED(ActivatedEventArgs, get_SplashScreen, IInspectable**)
  HRESULT STDMETHODCALLTYPE get_ShareOperation(IShareOperation** value) noexcept override {
    CheckAlive("IShareTargetActivatedEventArgs::get_ShareOperation");
    if (value == nullptr) return E_POINTER;
    *value = new ShareOperation();
    return S_OK;
  }

 private:
  void* Find(REFIID iid) override {
    if (IsEqualGUID(iid, kIActivatedEventArgs)) return Primary();
    // The share interface appears only for a share-target activation, and only if the scenario
    // allows it. Otherwise a caller that asks for it is refused, though the object still answers
    // get_Kind.
    if (IsEqualGUID(iid, kIShareTargetActivatedEventArgs) && kind_ == kKindShareTarget &&
        CurrentScenario().share_target_interface) {
      return static_cast<IShareTargetActivatedEventArgs*>(this);
    }
    return nullptr;
  }
  void* Primary() override { return static_cast<IActivatedEventArgs*>(this); }
  const INT32 kind_;
};

class AppInstanceFactory final : public IActivationFactory,
                                 public IAppInstanceStatics,
                                 public ComObject {
 public:
  AppInstanceFactory() : ComObject("AppInstance factory") {}
  STANDIN_INSPECTABLE(AppInstanceFactory)
  STANDIN_UNEXPECTED(AppInstanceFactory, ActivateInstance, IInspectable**)
  STANDIN_UNEXPECTED(AppInstanceFactory, get_RecommendedInstance, IInspectable**)
  HRESULT STDMETHODCALLTYPE GetActivatedEventArgs(IInspectable** result) noexcept override {
    CheckAlive("AppInstance::GetActivatedEventArgs");
    if (result == nullptr) return E_POINTER;
    Record("call AppInstance::GetActivatedEventArgs");
    // A scenario without a kind gives S_OK with a null result, so the caller has to test the
    // pointer and not just the HRESULT.
    const std::optional<INT32> kind = CurrentScenario().kind;
    *result = kind ? static_cast<IActivatedEventArgs*>(new ActivatedEventArgs(*kind)) : nullptr;
    return S_OK;
  }
  STANDIN_UNEXPECTED(AppInstanceFactory, FindOrRegisterInstanceForKey, HSTRING, IInspectable**)
  STANDIN_UNEXPECTED(AppInstanceFactory, Unregister)
  STANDIN_UNEXPECTED(AppInstanceFactory, GetInstances, IInspectable**)

 private:
  void* Find(REFIID iid) override {
    if (IsEqualGUID(iid, kIActivationFactory)) return Primary();
    if (IsEqualGUID(iid, kIAppInstanceStatics)) return static_cast<IAppInstanceStatics*>(this);
    return nullptr;
  }
  void* Primary() override { return static_cast<IActivationFactory*>(this); }
};

class StandardDataFormatsFactory final : public IActivationFactory,
                                         public IStandardDataFormatsStatics,
                                         public ComObject {
 public:
  StandardDataFormatsFactory() : ComObject("StandardDataFormats factory") {}
  STANDIN_INSPECTABLE(StandardDataFormatsFactory)
  STANDIN_UNEXPECTED(StandardDataFormatsFactory, ActivateInstance, IInspectable**)
  HRESULT STDMETHODCALLTYPE get_Text(HSTRING* value) noexcept override {
    return FormatId("StandardDataFormats::get_Text", kTextFormat, value);
  }
  HRESULT STDMETHODCALLTYPE get_Uri(HSTRING* value) noexcept override {
    return FormatId("StandardDataFormats::get_Uri", kUriFormat, value);
  }
  STANDIN_UNEXPECTED(StandardDataFormatsFactory, get_Html, HSTRING*)
  STANDIN_UNEXPECTED(StandardDataFormatsFactory, get_Rtf, HSTRING*)
  STANDIN_UNEXPECTED(StandardDataFormatsFactory, get_Bitmap, HSTRING*)
  HRESULT STDMETHODCALLTYPE get_StorageItems(HSTRING* value) noexcept override {
    return FormatId("StandardDataFormats::get_StorageItems", kStorageItemsFormat, value);
  }

 private:
  // The identifiers are not shared data, so no stage is checked: they may be asked for before
  // ReportStarted or after the final report.
  HRESULT FormatId(const char* call, const wchar_t* id, HSTRING* value) {
    CheckAlive(call);
    Record("format-id " + Narrow(id));
    return MakeString(id, value);
  }
  void* Find(REFIID iid) override {
    if (IsEqualGUID(iid, kIActivationFactory)) return Primary();
    if (IsEqualGUID(iid, kIStandardDataFormatsStatics)) {
      return static_cast<IStandardDataFormatsStatics*>(this);
    }
    return nullptr;
  }
  void* Primary() override { return static_cast<IActivationFactory*>(this); }
};

}  // namespace

// Matches the class name exactly and returns null for any other name. Each call makes a new
// factory, whose first reference belongs to the caller.
IActivationFactory* MakeFactory(const std::wstring& class_name) {
  if (class_name == kAppInstanceClass) return new AppInstanceFactory();
  if (class_name == kStandardDataFormatsClass) return new StandardDataFormatsFactory();
  return nullptr;
}

}  // namespace orvat::standin::share
