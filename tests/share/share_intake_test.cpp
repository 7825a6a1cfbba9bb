// The intake's steps against a scripted platform: order of the calls, what each
// kind of share gives, and what each failure gives.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_share_platform.h"
#include "share/share_intake.h"

namespace orvat::test {

namespace {

using Calls = std::vector<std::string>;
using Paths = std::vector<std::wstring>;

// Runs one intake over the script and checks for every test that it let go of all objects.
ShareIntake Read(FakeShare& share) {
  // Declared outside the inner block so that the result outlives the platform.
  ShareIntake intake;
  {
    // Destroyed at the end of this block. The platform counts itself, so the live count could not
    // be 0 before that.
    const std::unique_ptr<SharePlatform> platform = MakeFakeSharePlatform(share);
    intake = ReadShareIntake(*platform);
  }
  EXPECT_EQ(share.live_objects, 0) << "an object was not released";
  return intake;
}

// Text for assertion messages only, for example "[name 0x80004005]" for kFail.
std::string Describe(const std::vector<ShareFailure>& failures) {
  std::string text;
  for (const ShareFailure& failure : failures) {
    char line[128];
    std::snprintf(line, sizeof line, "[%s 0x%08X]", IntakeCallName(failure.call),
                  static_cast<unsigned>(failure.result));
    text += line;
  }
  return text.empty() ? "none" : text;
}

// The calls that lead to the data view, shared by all expected logs that get that far.
const Calls kUpToTheData = {"ActivatedEventArgs", "Kind", "AsShareTarget", "Operation", "Data"};

// Takes the first list by value, so appending leaves kUpToTheData unchanged for the next test.
Calls Then(Calls calls, const Calls& more) {
  calls.insert(calls.end(), more.begin(), more.end());
  return calls;
}

TEST(ShareIntake, ReadsTextThenUriThenItemsAndReleasesInReverse) {
  FakeShare share;
  share.text = L"t";
  share.uri = L"u";
  share.item_paths = Paths{L"a", L"b"};
  const ShareIntake intake = Read(share);

  EXPECT_EQ(share.calls, Then(kUpToTheData, {"Contains text", "ReadText", "Contains uri", "ReadUri",
                                             "Contains items", "ReadStorageItems", "Size",
                                             "GetAt 0", "Path", "GetAt 1", "Path"}));
  // With both offered, the URI "u" takes the place of the text "t" in content, although both were
  // read.
  EXPECT_EQ(intake.payload,
            L"{\"content\":\"u\",\"attachments\":[{\"type\":3,\"path\":\"a\"},"
            L"{\"type\":3,\"path\":\"b\"}]}");
  EXPECT_TRUE(intake.failures.empty()) << Describe(intake.failures);
  // Both items go before their list, and each parent after what it handed out. The releases have a
  // log of their own, so this doesn't say whether the first item was released before the second
  // was fetched.
  EXPECT_EQ(share.releases, Calls({"item", "item", "items", "view", "operation", "share target",
                                   "arguments", "platform"}));
}

TEST(ShareIntake, TestsEveryFormatWhateverTheEarlierTestsFound) {
  FakeShare nothing_offered;
  Read(nothing_offered);
  EXPECT_EQ(nothing_offered.calls,
            Then(kUpToTheData, {"Contains text", "Contains uri", "Contains items"}));

  FakeShare only_items;
  // Set but empty, so the format is offered. Size then gives 0 and no GetAt follows.
  only_items.item_paths = Paths{};
  Read(only_items);
  EXPECT_EQ(only_items.calls, Then(kUpToTheData, {"Contains text", "Contains uri", "Contains items",
                                                  "ReadStorageItems", "Size"}));
}

// An unset optional means that the format isn't offered, which differs from an empty value: the
// first leaves its field out, while an empty item list gives an empty attachments array.
struct ShareCase {
  const char* name;
  std::optional<std::wstring> text;
  std::optional<std::wstring> uri;
  std::optional<Paths> item_paths;
  const wchar_t* payload;
};

// Paths are escaped twice here, once for JSON and once for C++: one backslash in a path is two in
// the payload and four in the literal. An item with an empty path keeps its place in the array, so
// positions still match what was shared.
const ShareCase kShareCases[] = {
    {"plain text", L"hello \"you\"", std::nullopt, std::nullopt,
     L"{\"content\":\"hello \\\"you\\\"\"}"},
    {"text and URI", L"a page", L"https://example.com/", std::nullopt,
     L"{\"content\":\"https://example.com/\"}"},
    {"files and folders in order", std::nullopt, std::nullopt,
     Paths{L"C:\\b.txt", L"C:\\a", L"D:\\c.txt"},
     L"{\"attachments\":[{\"type\":3,\"path\":\"C:\\\\b.txt\"},{\"type\":3,\"path\":\"C:\\\\a\"},"
     L"{\"type\":3,\"path\":\"D:\\\\c.txt\"}]}"},
    {"empty item list", std::nullopt, std::nullopt, Paths{}, L"{\"attachments\":[]}"},
    {"text and empty item list", L"x", std::nullopt, Paths{},
     L"{\"content\":\"x\",\"attachments\":[]}"},
    {"bitmap or HTML only", std::nullopt, std::nullopt, std::nullopt, L"{}"},
    {"item without a path", std::nullopt, std::nullopt, Paths{L"C:\\a", L"", L"C:\\b"},
     L"{\"attachments\":[{\"type\":3,\"path\":\"C:\\\\a\"},{\"type\":3,\"path\":\"\"},"
     L"{\"type\":3,\"path\":\"C:\\\\b\"}]}"},
};

// A missing format isn't an error, so each of these cases must also leave the failure list empty.
TEST(ShareIntake, BuildsThePayloadOfEachKindOfShare) {
  for (const ShareCase& c : kShareCases) {
    SCOPED_TRACE(c.name);
    FakeShare share;
    share.text = c.text;
    share.uri = c.uri;
    share.item_paths = c.item_paths;
    const ShareIntake intake = Read(share);
    EXPECT_EQ(intake.payload, c.payload);
    EXPECT_TRUE(intake.failures.empty()) << Describe(intake.failures);
  }
}

TEST(ShareIntake, EveryOtherStartGivesTheEmptyString) {
  // Launch, search, file, protocol, picker return, command line, and values
  // no Windows knows of.
  for (const std::int32_t kind : {0, 1, 3, 4, 1000, 1021, -2, 0x7FFFFFFF}) {
    SCOPED_TRACE(kind);
    FakeShare share;
    share.kind = kind;
    // Text is on offer, so an empty payload shows that it was left alone and not that there was
    // nothing to read.
    share.text = L"ignored";
    const ShareIntake intake = Read(share);
    // Not "{}", which is what a real share gives when it offers none of the three formats.
    EXPECT_EQ(intake.payload, L"");
    EXPECT_TRUE(intake.failures.empty()) << Describe(intake.failures);
    // The kind alone decides; the share target interface isn't even asked for.
    EXPECT_EQ(share.calls, Calls({"ActivatedEventArgs", "Kind"}));
  }

  // The kind keeps its default, that of a share, so only the missing arguments end the intake.
  // Success without an object is a normal start at this step, whereas later steps report it as
  // kNoObject.
  FakeShare no_arguments;
  no_arguments.has_arguments = false;
  const ShareIntake intake = Read(no_arguments);
  EXPECT_EQ(intake.payload, L"");
  EXPECT_TRUE(intake.failures.empty()) << Describe(intake.failures);
  EXPECT_EQ(no_arguments.calls, Calls({"ActivatedEventArgs"}));
}

// Each row makes one call fail in an otherwise complete share.
struct FailureCase {
  IntakeCall call;
  // kOk here means that the call claims success but hands back no object.
  PlatformResult failure;
  const wchar_t* payload;  // the share offers text "t", a URI "u" (unless
  bool offers_uri;         // offers_uri is false) and items "a", "b"
  // The same as `failure` except in the kOk rows, where the intake has to supply kNoObject itself.
  PlatformResult reported;
};

// The text rows offer no URI, because "u" would fill content and hide that the text was lost. The
// URI rows do offer one, and show content falling back to "t" when it can't be tested or read.
const FailureCase kFailureCases[] = {
    // Before the data view exists: a normal launch.
    {IntakeCall::kActivationArguments, kFail, L"", true, kFail},
    {IntakeCall::kActivationKind, kFail, L"", true, kFail},
    {IntakeCall::kShareTargetArguments, kFail, L"", true, kFail},
    {IntakeCall::kShareTargetArguments, kOk, L"", true, kNoObject},
    {IntakeCall::kShareOperation, kFail, L"", true, kFail},
    {IntakeCall::kShareOperation, kOk, L"", true, kNoObject},
    {IntakeCall::kSharedData, kFail, L"", true, kFail},
    {IntakeCall::kSharedData, kOk, L"", true, kNoObject},
    // One format: that field absent, the rest still read.
    {IntakeCall::kTextTest, kFail,
     L"{\"attachments\":[{\"type\":3,\"path\":\"a\"},{\"type\":3,\"path\":\"b\"}]}", false, kFail},
    {IntakeCall::kTextRead, kCanceled,
     L"{\"attachments\":[{\"type\":3,\"path\":\"a\"},{\"type\":3,\"path\":\"b\"}]}", false,
     kCanceled},
    {IntakeCall::kUriTest, kFail,
     L"{\"content\":\"t\",\"attachments\":[{\"type\":3,\"path\":\"a\"},{\"type\":3,\"path\":\"b\"}]"
     L"}",
     true, kFail},
    {IntakeCall::kUriRead, kCanceled,
     L"{\"content\":\"t\",\"attachments\":[{\"type\":3,\"path\":\"a\"},{\"type\":3,\"path\":\"b\"}]"
     L"}",
     true, kCanceled},
    {IntakeCall::kStorageItemsTest, kFail, L"{\"content\":\"u\"}", true, kFail},
    {IntakeCall::kStorageItemsRead, kFail, L"{\"content\":\"u\"}", true, kFail},
    {IntakeCall::kStorageItemsRead, kOk, L"{\"content\":\"u\"}", true, kNoObject},
    {IntakeCall::kStorageItemCount, kFail, L"{\"content\":\"u\"}", true, kFail},
    // A list missing an item would misstate what was shared: none at all.
    {IntakeCall::kStorageItem, kFail, L"{\"content\":\"u\"}", true, kFail},
    {IntakeCall::kStorageItem, kOk, L"{\"content\":\"u\"}", true, kNoObject},
    {IntakeCall::kStorageItemPath, kFail, L"{\"content\":\"u\"}", true, kFail},
};

TEST(ShareIntake, EachFailureGivesWhatThePolicySaysAndIsReported) {
  for (const FailureCase& c : kFailureCases) {
    // Some calls have two rows, so the suffix tells the one without an object from the one with an
    // error.
    SCOPED_TRACE(std::string(IntakeCallName(c.call)) + (c.failure == kOk ? ", no object" : ""));
    FakeShare share;
    share.text = L"t";
    if (c.offers_uri) share.uri = L"u";
    share.item_paths = Paths{L"a", L"b"};
    share.failing_call = c.call;
    share.failure = c.failure;
    const ShareIntake intake = Read(share);
    EXPECT_EQ(intake.payload, c.payload);
    // Exactly one entry: the script fails GetAt for every index, so an intake that went on from
    // item 0 to item 1 would meet the same failure again.
    EXPECT_EQ(intake.failures, std::vector<ShareFailure>({{c.call, c.reported}}))
        << Describe(intake.failures);
    // Once the data view exists, every format is still tested.
    if (c.call >= IntakeCall::kTextTest) {
      for (const char* test : {"Contains text", "Contains uri", "Contains items"}) {
        // Exactly once, so neither skipping a format after a failure nor testing it again would
        // pass.
        EXPECT_EQ(std::count(share.calls.begin(), share.calls.end(), test), 1) << test;
      }
    }
  }
}

TEST(ShareIntake, ReportsEachFailureOnOneLineWithTheCallAndHresult) {
  // A real stream, since the report is written to a FILE. It is deleted when closed.
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  ReportShareFailures(
      {{IntakeCall::kTextRead, kCanceled},
       {IntakeCall::kActivationArguments, static_cast<PlatformResult>(0x80040154u)}},
      stream);
  // Returns to the start, and is also required between writing to a stream and reading from it.
  std::rewind(stream);
  std::string written;
  // Kept as an int so that EOF stays distinct from a byte of value 0xFF.
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream))
    written += static_cast<char>(c);
  std::fclose(stream);
  // Drops carriage returns, so the comparison holds with either style of line ending.
  written.erase(std::remove(written.begin(), written.end(), '\r'), written.end());
  EXPECT_EQ(written,
            "share intake: reading the text failed with 0x800704C7\n"
            "share intake: getting the activation arguments failed with 0x80040154\n");
}

}  // namespace

}  // namespace orvat::test
