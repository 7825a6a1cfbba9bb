// The platform operations that reading a share needs, one per member the
// intake relies on, so that the intake's steps run against a fake as well as
// against the Windows Runtime. Every object is owned by the caller, and
// destroying it releases what it holds on the platform.
#ifndef ORVAT_SHARE_SHARE_PLATFORM_H_
#define ORVAT_SHARE_SHARE_PLATFORM_H_

#include <cstdint>
#include <memory>
#include <string>

namespace orvat {

// The status of one platform call: an HRESULT, negative on failure.
using PlatformResult = std::int32_t;

// The standard formats that a share is read for, in the order it is read.
enum class ShareFormat { kText, kUri, kStorageItems };

// One shared file or folder.
class SharedItem {
 public:
  virtual ~SharedItem() = default;
  // The file-system path; empty for an item that has none.
  virtual PlatformResult Path(std::wstring& path) = 0;
};

// The read-only list of shared files and folders.
class SharedItemList {
 public:
  virtual ~SharedItemList() = default;
  virtual PlatformResult Size(std::uint32_t& size) = 0;
  virtual PlatformResult GetAt(std::uint32_t index, std::unique_ptr<SharedItem>& item) = 0;
};

// The view over what was shared. The reads wait until the data has arrived.
class ShareDataView {
 public:
  virtual ~ShareDataView() = default;
  // True when the source offers the format; the format's identifier is looked
  // up anew for each test.
  virtual PlatformResult Contains(ShareFormat format, bool& offered) = 0;
  virtual PlatformResult ReadText(std::wstring& text) = 0;
  // The string form of the shared URI.
  virtual PlatformResult ReadUri(std::wstring& uri) = 0;
  virtual PlatformResult ReadStorageItems(std::unique_ptr<SharedItemList>& items) = 0;
};

// The share operation of a share-target activation, and the reports the
// system expects of a share target while it takes the data.
class ShareOperation {
 public:
  virtual ~ShareOperation() = default;
  virtual PlatformResult Data(std::unique_ptr<ShareDataView>& view) = 0;
  // The target has begun to take the data.
  virtual PlatformResult ReportStarted() = 0;
  // The target has all it will read: the source may be suspended or closed.
  virtual PlatformResult ReportDataRetrieved() = 0;
  // The share is done: one of these two, last.
  virtual PlatformResult ReportCompleted() = 0;
  // `message` is shown to the user.
  virtual PlatformResult ReportError(const std::wstring& message) = 0;
};

// Activation arguments taken as share-target arguments.
class ShareTargetArguments {
 public:
  virtual ~ShareTargetArguments() = default;
  virtual PlatformResult Operation(std::unique_ptr<ShareOperation>& operation) = 0;
};

// The arguments of the activation that started this process.
class ActivationArguments {
 public:
  virtual ~ActivationArguments() = default;
  virtual PlatformResult Kind(std::int32_t& kind) = 0;
  // Fails when the arguments are not those of a share-target activation.
  virtual PlatformResult AsShareTarget(std::unique_ptr<ShareTargetArguments>& arguments) = 0;
};

// The platform itself: where the intake starts.
class SharePlatform {
 public:
  virtual ~SharePlatform() = default;
  // Leaves `arguments` null when the process has no activation arguments.
  virtual PlatformResult ActivatedEventArgs(std::unique_ptr<ActivationArguments>& arguments) = 0;
};

}  // namespace orvat

#endif  // ORVAT_SHARE_SHARE_PLATFORM_H_
