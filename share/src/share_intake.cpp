#include "share/share_intake.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "share/share_payload.h"

namespace orvat {

namespace {

// E_POINTER: a call that succeeded yet handed back no object.
constexpr PlatformResult kNoObject = static_cast<PlatformResult>(0x80004003u);

// The sign marks a failure, as in an HRESULT: 0x80004003 is negative, while 0 and 1 both pass as
// success.
bool Failed(PlatformResult result) { return result < 0; }

class Intake {
 public:
  explicit Intake(SharePlatform& platform) : platform_(platform) {}

  ShareIntake Run() {
    ShareIntake intake;
    if (OpenShareOperation()) {
      Succeeded(IntakeCall::kReportStarted, operation_->ReportStarted());
      if (Obtained(IntakeCall::kSharedData, operation_->Data(view_), view_)) {
        ShareData data;
        data.text = ReadString(ShareFormat::kText, IntakeCall::kTextTest, IntakeCall::kTextRead,
                               &ShareDataView::ReadText);
        data.uri = ReadString(ShareFormat::kUri, IntakeCall::kUriTest, IntakeCall::kUriRead,
                              &ShareDataView::ReadUri);
        data.itemPaths = ReadItemPaths();
        intake.payload = BuildSharePayload(data);
      }
      // Nothing of the source's data is held once the source may go.
      view_.reset();
      Succeeded(IntakeCall::kReportDataRetrieved, operation_->ReportDataRetrieved());
      const std::wstring error = ShareErrorMessage(failures_);
      if (error.empty()) {
        Succeeded(IntakeCall::kReportCompleted, operation_->ReportCompleted());
      } else {
        Succeeded(IntakeCall::kReportError, operation_->ReportError(error));
      }
    }
    // The share operation is held until it has been told how the share went;
    // released here in the reverse order of taking.
    view_.reset();
    operation_.reset();
    share_target_.reset();
    arguments_.reset();
    intake.failures = std::move(failures_);
    return intake;
  }

 private:
  bool Succeeded(IntakeCall call, PlatformResult result) {
    if (!Failed(result)) return true;
    failures_.push_back({call, result});
    return false;
  }

  // Only a success with a null object is turned into kNoObject; a failure keeps its own code. The
  // object is taken by reference because the call that fills it sits in the same argument list, so
  // it may be read only in the body.
  template <typename Object>
  bool Obtained(IntakeCall call, PlatformResult result, const std::unique_ptr<Object>& object) {
    return Succeeded(call, Failed(result) || object ? result : kNoObject);
  }

  // True when the process was activated as a share target and its share
  // operation could be reached; false for any other start.
  bool OpenShareOperation() {
    const PlatformResult got = platform_.ActivatedEventArgs(arguments_);
    if (!Succeeded(IntakeCall::kActivationArguments, got) || !arguments_) return false;

    std::int32_t kind = 0;
    if (!Succeeded(IntakeCall::kActivationKind, arguments_->Kind(kind))) return false;
    if (kind != kShareTargetActivationKind) return false;

    return Obtained(IntakeCall::kShareTargetArguments, arguments_->AsShareTarget(share_target_),
                    share_target_) &&
           Obtained(IntakeCall::kShareOperation, share_target_->Operation(operation_), operation_);
  }

  // A failed test is recorded and then counts as not offered, so the caller skips the read.
  bool Offers(ShareFormat format, IntakeCall test_call) {
    bool offered = false;
    return Succeeded(test_call, view_->Contains(format, offered)) && offered;
  }

  // The member pointer selects ReadText or ReadUri. An offered but empty string is returned as a
  // value, not as nullopt, so it still appears in the payload as "content":"".
  std::optional<std::wstring> ReadString(ShareFormat format, IntakeCall test_call,
                                         IntakeCall read_call,
                                         PlatformResult (ShareDataView::*read)(std::wstring&)) {
    if (!Offers(format, test_call)) return std::nullopt;
    std::wstring value;
    if (!Succeeded(read_call, (view_.get()->*read)(value))) return std::nullopt;
    return value;
  }

  // All paths or none: a list with an item missing would tell the app that
  // fewer files were shared than were.
  std::optional<std::vector<std::wstring>> ReadItemPaths() {
    if (!Offers(ShareFormat::kStorageItems, IntakeCall::kStorageItemsTest)) return std::nullopt;
    std::unique_ptr<SharedItemList> items;
    if (!Obtained(IntakeCall::kStorageItemsRead, view_->ReadStorageItems(items), items)) {
      return std::nullopt;
    }
    std::uint32_t size = 0;
    if (!Succeeded(IntakeCall::kStorageItemCount, items->Size(size))) return std::nullopt;

    std::vector<std::wstring> paths;
    paths.reserve(size);
    // The first bad item ends the loop, so one list records at most one item failure. A list of
    // size 0 gives an empty vector, not nullopt, and the payload then holds "attachments":[].
    for (std::uint32_t index = 0; index < size; ++index) {
      std::unique_ptr<SharedItem> item;
      if (!Obtained(IntakeCall::kStorageItem, items->GetAt(index, item), item)) {
        return std::nullopt;
      }
      std::wstring path;
      if (!Succeeded(IntakeCall::kStorageItemPath, item->Path(path))) return std::nullopt;
      paths.push_back(std::move(path));
    }
    return paths;
  }

  SharePlatform& platform_;
  // Declared in the order of taking, so that if an exception cuts Run short, the members are still
  // destroyed from the view back to the arguments.
  std::unique_ptr<ActivationArguments> arguments_;
  std::unique_ptr<ShareTargetArguments> share_target_;
  std::unique_ptr<ShareOperation> operation_;
  std::unique_ptr<ShareDataView> view_;
  std::vector<ShareFailure> failures_;
};

struct CallName {
  IntakeCall call;
  const char* name;
};

constexpr CallName kCallNames[] = {
    {IntakeCall::kActivationArguments, "getting the activation arguments"},
    {IntakeCall::kActivationKind, "reading the activation kind"},
    {IntakeCall::kShareTargetArguments, "taking the arguments as share-target arguments"},
    {IntakeCall::kShareOperation, "reading the share operation"},
    {IntakeCall::kSharedData, "reading the shared data"},
    {IntakeCall::kTextTest, "testing for text"},
    {IntakeCall::kTextRead, "reading the text"},
    {IntakeCall::kUriTest, "testing for a URI"},
    {IntakeCall::kUriRead, "reading the URI"},
    {IntakeCall::kStorageItemsTest, "testing for storage items"},
    {IntakeCall::kStorageItemsRead, "reading the storage items"},
    {IntakeCall::kStorageItemCount, "reading the number of storage items"},
    {IntakeCall::kStorageItem, "reading a storage item"},
    {IntakeCall::kStorageItemPath, "reading a storage item's path"},
    {IntakeCall::kReportStarted, "reporting the start"},
    {IntakeCall::kReportDataRetrieved, "reporting the data retrieved"},
    {IntakeCall::kReportCompleted, "reporting the share completed"},
    {IntakeCall::kReportError, "reporting the share failed"},
};

// The parts of a share the user is told could not be read, in the order of
// reading.
constexpr const wchar_t* kUnreadParts[] = {L"text", L"link", L"files"};

// The part a failed call leaves unread, or -1 for a call that reads none.
int UnreadPart(IntakeCall call) {
  switch (call) {
    case IntakeCall::kTextTest:
    case IntakeCall::kTextRead:
      return 0;
    case IntakeCall::kUriTest:
    case IntakeCall::kUriRead:
      return 1;
    case IntakeCall::kStorageItemsTest:
    case IntakeCall::kStorageItemsRead:
    case IntakeCall::kStorageItemCount:
    case IntakeCall::kStorageItem:
    case IntakeCall::kStorageItemPath:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

ShareIntake ReadShareIntake(SharePlatform& platform) { return Intake(platform).Run(); }

std::wstring ShareErrorMessage(const std::vector<ShareFailure>& failures) {
  constexpr int kParts = static_cast<int>(std::size(kUnreadParts));
  bool unread[kParts] = {};
  for (const ShareFailure& failure : failures) {
    if (failure.call == IntakeCall::kSharedData) return L"Orvat could not read what was shared.";
    const int part = UnreadPart(failure.call);
    if (part >= 0) unread[part] = true;
  }
  std::vector<const wchar_t*> parts;
  for (int part = 0; part < kParts; ++part) {
    if (unread[part]) parts.push_back(kUnreadParts[part]);
  }
  if (parts.empty()) return std::wstring();
  std::wstring message = L"Orvat could not read the shared ";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) message += i + 1 == parts.size() ? L" and " : L", ";
    message += parts[i];
  }
  return message + L".";
}

const char* IntakeCallName(IntakeCall call) {
  for (const CallName& entry : kCallNames) {
    if (entry.call == call) return entry.name;
  }
  return "an unnamed call";
}

void ReportShareFailures(const std::vector<ShareFailure>& failures, std::FILE* stream) {
  for (const ShareFailure& failure : failures) {
    // Going through 32 bits keeps the output at eight digits where long is wider: -2147467259
    // prints as 0x80004005, not with a run of leading Fs.
    std::fprintf(stream, "share intake: %s failed with 0x%08lX\n", IntakeCallName(failure.call),
                 static_cast<unsigned long>(static_cast<std::uint32_t>(failure.result)));
  }
  std::fflush(stream);
}

}  // namespace orvat
