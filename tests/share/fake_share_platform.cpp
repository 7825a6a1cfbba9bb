/*
 * Implements the share platform interfaces as a chain of scripted fakes: the platform hands out
 * arguments, those a share target, then an operation, a data view, an item list and single items.
 * Every object refers to the same FakeShare, which supplies the data and the failures and collects
 * the log of calls, the log of releases and the count of live objects. That FakeShare must
 * therefore outlive the platform and everything obtained through it. Each getter creates a new
 * object owned by the caller, so asking twice yields two counted objects.
 */
#include "fake_share_platform.h"

#include <utility>

namespace orvat::test {

namespace {

// Counts itself among the live objects and logs its release.
class Tracked {
 public:
  Tracked(FakeShare& share, std::string name) : share_(share), name_(std::move(name)) {
    ++share_.live_objects;
  }
  // A copy would skip the increment in the constructor but still decrement on destruction, leaving
  // live_objects too low.
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() {
    --share_.live_objects;
    share_.releases.push_back(name_);
  }

 protected:
  // Logs the call; returns the scripted failure when `call` is the failing one.
  PlatformResult Call(const std::string& name, IntakeCall call) {
    // Logged before the outcome is decided, so a call that fails is in the record too.
    share_.calls.push_back(name);
    // Checked first: a step named by failing_report returns kFail whatever failure holds. Hands()
    // ignores failing_report, so an object getter named there would fail and still hand back its
    // object.
    if (share_.failing_report == call) return kFail;
    // With failure set to kOk, the failing step reports success while Hands() still withholds the
    // object, which scripts a getter that succeeds but leaves its output untouched.
    return share_.failing_call == call ? share_.failure : kOk;
  }
  // Whether `call` is to hand back an object.
  bool Hands(IntakeCall call) const { return share_.failing_call != call; }

  FakeShare& share_;

 private:
  std::string name_;
};

class FakeItem final : public SharedItem, Tracked {
 public:
  FakeItem(FakeShare& share, std::wstring path) : Tracked(share, "item"), path_(std::move(path)) {}
  PlatformResult Path(std::wstring& path) override {
    const PlatformResult result = Call("Path", IntakeCall::kStorageItemPath);
    if (result == kOk) path = path_;
    return result;
  }

 private:
  std::wstring path_;
};

class FakeItemList final : public SharedItemList, Tracked {
 public:
  explicit FakeItemList(FakeShare& share) : Tracked(share, "items") {}
  PlatformResult Size(std::uint32_t& size) override {
    const PlatformResult result = Call("Size", IntakeCall::kStorageItemCount);
    // Read from the script at each call, not stored when the list is made; item_paths must hold a
    // value by then.
    if (result == kOk) size = static_cast<std::uint32_t>(share_.item_paths->size());
    return result;
  }
  PlatformResult GetAt(std::uint32_t index, std::unique_ptr<SharedItem>& item) override {
    // The index goes into the log only. Every index shares the step kStorageItem, so scripting
    // that step fails "GetAt 0" and "GetAt 1" alike.
    const PlatformResult result = Call("GetAt " + std::to_string(index), IntakeCall::kStorageItem);
    if (Hands(IntakeCall::kStorageItem)) {
      // An index past the end throws std::out_of_range from at(), after the call has been logged.
      item = std::make_unique<FakeItem>(share_, share_.item_paths->at(index));
    }
    return result;
  }
};

const char* FormatName(ShareFormat format) {
  switch (format) {
    case ShareFormat::kText:
      return "text";
    case ShareFormat::kUri:
      return "uri";
    case ShareFormat::kStorageItems:
      return "items";
  }
  return "?";
}

// Gives each format a step of its own, so one query can fail alone: with failing_call at kUriTest,
// "Contains uri" fails while "Contains text" still succeeds.
IntakeCall TestCall(ShareFormat format) {
  switch (format) {
    case ShareFormat::kText:
      return IntakeCall::kTextTest;
    case ShareFormat::kUri:
      return IntakeCall::kUriTest;
    case ShareFormat::kStorageItems:
      return IntakeCall::kStorageItemsTest;
  }
  return IntakeCall::kTextTest;
}

class FakeView final : public ShareDataView, Tracked {
 public:
  explicit FakeView(FakeShare& share) : Tracked(share, "view") {}
  PlatformResult Contains(ShareFormat format, bool& offered) override {
    const PlatformResult result =
        Call(std::string("Contains ") + FormatName(format), TestCall(format));
    if (result == kOk) {
      // Written only on kOk, so after a failure the caller's variable keeps its earlier value.
      // Whatever is neither text nor URI counts as storage items.
      offered = format == ShareFormat::kText  ? share_.text.has_value()
                : format == ShareFormat::kUri ? share_.uri.has_value()
                                              : share_.item_paths.has_value();
    }
    return result;
  }
  PlatformResult ReadText(std::wstring& text) override {
    const PlatformResult result = Call("ReadText", IntakeCall::kTextRead);
    // value() throws std::bad_optional_access if the script holds no text, so reading a format
    // that Contains did not offer cannot pass for an empty text.
    if (result == kOk) text = share_.text.value();
    return result;
  }
  PlatformResult ReadUri(std::wstring& uri) override {
    const PlatformResult result = Call("ReadUri", IntakeCall::kUriRead);
    if (result == kOk) uri = share_.uri.value();
    return result;
  }
  PlatformResult ReadStorageItems(std::unique_ptr<SharedItemList>& items) override {
    const PlatformResult result = Call("ReadStorageItems", IntakeCall::kStorageItemsRead);
    if (Hands(IntakeCall::kStorageItemsRead)) items = std::make_unique<FakeItemList>(share_);
    return result;
  }
};

class FakeOperation final : public ShareOperation, Tracked {
 public:
  explicit FakeOperation(FakeShare& share) : Tracked(share, "operation") {}
  PlatformResult Data(std::unique_ptr<ShareDataView>& view) override {
    const PlatformResult result = Call("Data", IntakeCall::kSharedData);
    if (Hands(IntakeCall::kSharedData)) view = std::make_unique<FakeView>(share_);
    return result;
  }
  PlatformResult ReportStarted() override {
    return Call("ReportStarted", IntakeCall::kReportStarted);
  }
  PlatformResult ReportDataRetrieved() override {
    return Call("ReportDataRetrieved", IntakeCall::kReportDataRetrieved);
  }
  PlatformResult ReportCompleted() override {
    return Call("ReportCompleted", IntakeCall::kReportCompleted);
  }
  PlatformResult ReportError(const std::wstring& message) override {
    // The message becomes part of the log entry, one char for each wide character, which keeps
    // ASCII text intact.
    return Call("ReportError " + std::string(message.begin(), message.end()),
                IntakeCall::kReportError);
  }
};

class FakeShareTarget final : public ShareTargetArguments, Tracked {
 public:
  explicit FakeShareTarget(FakeShare& share) : Tracked(share, "share target") {}
  PlatformResult Operation(std::unique_ptr<ShareOperation>& operation) override {
    const PlatformResult result = Call("Operation", IntakeCall::kShareOperation);
    if (Hands(IntakeCall::kShareOperation)) operation = std::make_unique<FakeOperation>(share_);
    return result;
  }
};

class FakeArguments final : public ActivationArguments, Tracked {
 public:
  explicit FakeArguments(FakeShare& share) : Tracked(share, "arguments") {}
  PlatformResult Kind(std::int32_t& kind) override {
    const PlatformResult result = Call("Kind", IntakeCall::kActivationKind);
    if (result == kOk) kind = share_.kind;
    return result;
  }
  PlatformResult AsShareTarget(std::unique_ptr<ShareTargetArguments>& arguments) override {
    const PlatformResult result = Call("AsShareTarget", IntakeCall::kShareTargetArguments);
    if (Hands(IntakeCall::kShareTargetArguments)) {
      arguments = std::make_unique<FakeShareTarget>(share_);
    }
    return result;
  }
};

class FakePlatform final : public SharePlatform, Tracked {
 public:
  explicit FakePlatform(FakeShare& share) : Tracked(share, "platform") {}
  PlatformResult ActivatedEventArgs(std::unique_ptr<ActivationArguments>& arguments) override {
    const PlatformResult result = Call("ActivatedEventArgs", IntakeCall::kActivationArguments);
    // Without has_arguments the call can still return kOk, but the pointer stays as the caller
    // passed it: success with nothing to activate from.
    if (share_.has_arguments && Hands(IntakeCall::kActivationArguments)) {
      arguments = std::make_unique<FakeArguments>(share_);
    }
    return result;
  }
};

}  // namespace

// The platform counts itself at once, so live_objects rises by 1 here; holding the whole chain
// down to one item makes it 7, and releasing everything brings it back to where it started.
std::unique_ptr<SharePlatform> MakeFakeSharePlatform(FakeShare& share) {
  return std::make_unique<FakePlatform>(share);
}

}  // namespace orvat::test
