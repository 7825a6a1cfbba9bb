// A scripted SharePlatform: what the share offers, which call fails, a log of
// every call in order and a count of the objects not yet released.
#ifndef ORVAT_TESTS_SHARE_FAKE_SHARE_PLATFORM_H_
#define ORVAT_TESTS_SHARE_FAKE_SHARE_PLATFORM_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "share/share_intake.h"
#include "share/share_platform.h"

namespace orvat::test {

constexpr PlatformResult kOk = 0;
constexpr PlatformResult kFail = static_cast<PlatformResult>(0x80004005u);      // E_FAIL
constexpr PlatformResult kCanceled = static_cast<PlatformResult>(0x800704C7u);  // cancelled
constexpr PlatformResult kNoObject = static_cast<PlatformResult>(0x80004003u);  // E_POINTER

struct FakeShare {
  // The activation.
  bool has_arguments = true;
  std::int32_t kind = kShareTargetActivationKind;
  // What the platform offers; an absent format is not offered.
  std::optional<std::wstring> text;
  std::optional<std::wstring> uri;
  std::optional<std::vector<std::wstring>> item_paths;
  // The one call that fails, and how: with `failure`, or, when `failure` is a
  // success code, by handing back no object.
  std::optional<IntakeCall> failing_call;
  PlatformResult failure = kFail;
  // A report to the share operation that fails too, with kFail.
  std::optional<IntakeCall> failing_report;

  // What happened. A report is logged as "ReportStarted" and so on,
  // ReportError with its message in UTF-8 after a space.
  std::vector<std::string> calls;
  std::vector<std::string> releases;
  int live_objects = 0;
};

// Makes a platform over `share`, which must outlive it and all it hands out.
std::unique_ptr<SharePlatform> MakeFakeSharePlatform(FakeShare& share);

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SHARE_FAKE_SHARE_PLATFORM_H_
