#include "share/share_intake.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "share/share_payload.h"

namespace {

// E_POINTER: a call that succeeded yet handed back no object.
constexpr PlatformResult kNoObject = static_cast<PlatformResult>(0x80004003u);

bool Failed(PlatformResult result) { return result < 0; }

class Intake {
 public:
  explicit Intake(ShareSource& source) : source_(source) {}

  ShareIntake Run() {
    ShareIntake intake;
    if (OpenSharedData()) {
      ShareData data;
      data.text = ReadString(ShareFormat::kText, ShareStep::kTextTest, ShareStep::kTextRead,
                             &ShareDataView::ReadText);
      data.uri = ReadString(ShareFormat::kUri, ShareStep::kUriTest, ShareStep::kUriRead,
                            &ShareDataView::ReadUri);
      data.item_paths = ReadItemPaths();
      intake.payload = BuildSharePayload(data);
    }
    // The share operation is held until the data is read; released here in
    // the reverse order of taking.
    view_.reset();
    operation_.reset();
    share_target_.reset();
    arguments_.reset();
    intake.failures = std::move(failures_);
    return intake;
  }

 private:
  // Holds true when the call succeeded, else notes the failure.
  bool Succeeded(ShareStep step, PlatformResult result) {
    if (!Failed(result)) return true;
    failures_.push_back({step, result});
    return false;
  }

  template <typename Object>
  bool Obtained(ShareStep step, PlatformResult result, const std::unique_ptr<Object>& object) {
    return Succeeded(step, Failed(result) || object ? result : kNoObject);
  }

  // True when the process was activated as a share target and its data view
  // could be reached; false for any other start.
  bool OpenSharedData() {
    const PlatformResult got = source_.ActivatedEventArgs(arguments_);
    if (!Succeeded(ShareStep::kActivationArguments, got) || !arguments_) return false;

    std::int32_t kind = 0;
    if (!Succeeded(ShareStep::kActivationKind, arguments_->Kind(kind))) return false;
    if (kind != kShareTargetActivationKind) return false;

    return Obtained(ShareStep::kShareTargetArguments, arguments_->AsShareTarget(share_target_),
                    share_target_) &&
           Obtained(ShareStep::kShareOperation, share_target_->Operation(operation_), operation_) &&
           Obtained(ShareStep::kSharedData, operation_->Data(view_), view_);
  }

  bool Offers(ShareFormat format, ShareStep test_step) {
    bool offered = false;
    return Succeeded(test_step, view_->Contains(format, offered)) && offered;
  }

  std::optional<std::wstring> ReadString(ShareFormat format, ShareStep test_step,
                                         ShareStep read_step,
                                         PlatformResult (ShareDataView::*read)(std::wstring&)) {
    if (!Offers(format, test_step)) return std::nullopt;
    std::wstring value;
    if (!Succeeded(read_step, (view_.get()->*read)(value))) return std::nullopt;
    return value;
  }

  // All paths or none: a list with an item missing would tell the app that
  // fewer files were shared than were.
  std::optional<std::vector<std::wstring>> ReadItemPaths() {
    if (!Offers(ShareFormat::kStorageItems, ShareStep::kStorageItemsTest)) return std::nullopt;
    std::unique_ptr<SharedItemList> items;
    if (!Obtained(ShareStep::kStorageItemsRead, view_->ReadStorageItems(items), items)) {
      return std::nullopt;
    }
    std::uint32_t size = 0;
    if (!Succeeded(ShareStep::kStorageItemCount, items->Size(size))) return std::nullopt;

    std::vector<std::wstring> paths;
    paths.reserve(size);
    for (std::uint32_t index = 0; index < size; ++index) {
      std::unique_ptr<SharedItem> item;
      if (!Obtained(ShareStep::kStorageItem, items->GetAt(index, item), item)) {
        return std::nullopt;
      }
      std::wstring path;
      if (!Succeeded(ShareStep::kStorageItemPath, item->Path(path))) return std::nullopt;
      paths.push_back(std::move(path));
    }
    return paths;
  }

  ShareSource& source_;
  std::unique_ptr<ActivationArguments> arguments_;
  std::unique_ptr<ShareTargetArguments> share_target_;
  std::unique_ptr<ShareOperation> operation_;
  std::unique_ptr<ShareDataView> view_;
  std::vector<ShareFailure> failures_;
};

struct StepName {
  ShareStep step;
  const char* name;
};

constexpr StepName kStepNames[] = {
    {ShareStep::kActivationArguments, "getting the activation arguments"},
    {ShareStep::kActivationKind, "reading the activation kind"},
    {ShareStep::kShareTargetArguments, "taking the arguments as share-target arguments"},
    {ShareStep::kShareOperation, "reading the share operation"},
    {ShareStep::kSharedData, "reading the shared data"},
    {ShareStep::kTextTest, "testing for text"},
    {ShareStep::kTextRead, "reading the text"},
    {ShareStep::kUriTest, "testing for a URI"},
    {ShareStep::kUriRead, "reading the URI"},
    {ShareStep::kStorageItemsTest, "testing for storage items"},
    {ShareStep::kStorageItemsRead, "reading the storage items"},
    {ShareStep::kStorageItemCount, "reading the number of storage items"},
    {ShareStep::kStorageItem, "reading a storage item"},
    {ShareStep::kStorageItemPath, "reading a storage item's path"},
};

}  // namespace

ShareIntake ReadShareIntake(ShareSource& source) { return Intake(source).Run(); }

const char* ShareStepName(ShareStep step) {
  for (const StepName& entry : kStepNames) {
    if (entry.step == step) return entry.name;
  }
  return "an unnamed step";
}

void ReportShareFailures(const std::vector<ShareFailure>& failures, std::FILE* stream) {
  for (const ShareFailure& failure : failures) {
    std::fprintf(stream, "share intake: %s failed with 0x%08lX\n", ShareStepName(failure.step),
                 static_cast<unsigned long>(static_cast<std::uint32_t>(failure.result)));
  }
  std::fflush(stream);
}
