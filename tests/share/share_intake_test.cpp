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

// Runs the intake once over a scripted share and hands back what it gave. The inner scope ends
// before the count is checked, because the platform is itself logged as released and must be gone
// before `live_objects` can be expected to be 0. Callers can then also compare `releases` as a
// finished list.
ShareIntake Read(FakeShare& share) {
  ShareIntake intake;
  {
    const std::unique_ptr<SharePlatform> platform = MakeFakeSharePlatform(share);
    intake = ReadShareIntake(*platform);
  }
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning a
  // ShareIntake can't do. A leak therefore fails the test, but the caller's own checks still run.
  EXPECT_EQ(share.live_objects, 0) << "an object was not released";
  return intake;
}

// Turns a failure list into text for assertion messages and traces, one bracketed entry per
// failure in list order. An empty list gives "none", so a trace is never blank.
std::string Describe(const std::vector<ShareFailure>& failures) {
  std::string text;
  for (const ShareFailure& failure : failures) {
    char line[128];
    // The cast fits %X, which takes an unsigned int, and shows the usual HRESULT form: kFail
    // prints as 0x80004005. A name too long for `line` is cut short, not written past its end.
    std::snprintf(line, sizeof line, "[%s 0x%08X]", IntakeCallName(failure.call),
                  static_cast<unsigned>(failure.result));
    text += line;
  }
  return text.empty() ? "none" : text;
}

// The calls each share begins with when nothing before the data fails. ReportStarted stands at
// index 4, directly after Operation, and EachFailureGivesWhatThePolicySaysAndIsReported checks for
// that position.
const Calls kUpToTheData = {"ActivatedEventArgs", "Kind",          "AsShareTarget",
                            "Operation",          "ReportStarted", "Data"};
// How the log ends when every read succeeded. After a failed read, a ReportError entry takes the
// place of ReportCompleted.
const Calls kCompleted = {"ReportDataRetrieved", "ReportCompleted"};

// The reports among the calls, in order.
Calls Reports(const Calls& calls) {
  Calls reports;
  for (const std::string& call : calls) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test:
    // "ReportStarted" is kept and "ReadText" is not. An error report keeps its message, so tests
    // compare that too.
    if (call.rfind("Report", 0) == 0) reports.push_back(call);
  }
  return reports;
}

// Joins two call lists. The first is taken by value, so appending to it leaves constants such as
// kUpToTheData unchanged, and calls can be nested to join three parts.
Calls Then(Calls calls, const Calls& more) {
  calls.insert(calls.end(), more.begin(), more.end());
  return calls;
}

// Offers all three formats at once, to pin down the complete order of calls and releases for a
// share in which nothing fails.
TEST(ShareIntake, ReadsTextThenUriThenItemsAndReleasesInReverse) {
  FakeShare share;
  share.text = L"t";
  share.uri = L"u";
  share.item_paths = Paths{L"a", L"b"};
  const ShareIntake intake = Read(share);

  // The size is asked once, and each item's path is read before the next item is fetched.
  EXPECT_EQ(share.calls,
            Then(Then(kUpToTheData, {"Contains text", "ReadText", "Contains uri", "ReadUri",
                                     "Contains items", "ReadStorageItems", "Size", "GetAt 0", "Path",
                                     "GetAt 1", "Path"}),
                 kCompleted));
  // The text "t" was read, as the calls show, but the content is "u": an offered URI takes the
  // place of the text.
  EXPECT_EQ(intake.payload,
            L"{\"content\":\"u\",\"attachments\":[{\"type\":3,\"path\":\"a\"},"
            L"{\"type\":3,\"path\":\"b\"}]}");
  EXPECT_TRUE(intake.failures.empty()) << Describe(intake.failures);
  // Items go before the list they came from, then the view, and so on back to the arguments. The
  // platform comes last, when the scope in Read ends.
  EXPECT_EQ(share.releases, Calls({"item", "item", "items", "view", "operation", "share target",
                                   "arguments", "platform"}));
}

TEST(ShareIntake, TestsEveryFormatWhateverTheEarlierTestsFound) {
  FakeShare nothing_offered;
  Read(nothing_offered);
  EXPECT_EQ(nothing_offered.calls,
            Then(Then(kUpToTheData, {"Contains text", "Contains uri", "Contains items"}),
                 kCompleted));

  FakeShare only_items;
  // An empty list is still an offered format, unlike an absent one. So the items are read and
  // their size asked, and with a size of 0 no GetAt follows.
  only_items.item_paths = Paths{};
  Read(only_items);
  EXPECT_EQ(only_items.calls, Then(Then(kUpToTheData, {"Contains text", "Contains uri",
                                                       "Contains items", "ReadStorageItems", "Size"}),
                                   kCompleted));
}

// One share and its expected payload. The three optional fields are copied into a FakeShare, where
// nullopt means the format is not offered.
struct ShareCase {
  const char* name;
  std::optional<std::wstring> text;
  std::optional<std::wstring> uri;
  std::optional<Paths> item_paths;
  const wchar_t* payload;
};

// A format that is not offered leaves its field out, while an empty item list gives an empty
// array. Files and folders alike get type 3, and an item without a path keeps its place with an
// empty one. Backslashes are escaped twice here: the path C:\a is C:\\a in the JSON, which takes
// four backslashes in the literal.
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

TEST(ShareIntake, BuildsThePayloadOfEachKindOfShare) {
  for (const ShareCase& c : kShareCases) {
    SCOPED_TRACE(c.name);
    // A new FakeShare for each row, so that no calls, releases or counts carry over from the row
    // before.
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
    // Text is on offer, yet the calls must stop at Kind: the kind alone decides, and nothing is
    // read or reported for another sort of start.
    share.text = L"ignored";
    const ShareIntake intake = Read(share);
    EXPECT_EQ(intake.payload, L"");
    EXPECT_TRUE(intake.failures.empty()) << Describe(intake.failures);
    EXPECT_EQ(share.calls, Calls({"ActivatedEventArgs", "Kind"}));
  }

  // With no arguments there is no kind to ask for, so the log ends after the first call. This
  // counts as an ordinary start, not as a failure.
  FakeShare no_arguments;
  no_arguments.has_arguments = false;
  const ShareIntake intake = Read(no_arguments);
  EXPECT_EQ(intake.payload, L"");
  EXPECT_TRUE(intake.failures.empty()) << Describe(intake.failures);
  EXPECT_EQ(no_arguments.calls, Calls({"ActivatedEventArgs"}));
}

// One failing call and its outcome. `failure` is what the fake is told to do and `reported` is
// what the intake must list. They differ when `failure` is kOk: the call then succeeds without an
// object, and the intake lists kNoObject.
struct FailureCase {
  IntakeCall call;
  PlatformResult failure;
  const wchar_t* payload;  // the share offers text "t", a URI "u" (unless
  bool offers_uri;         // offers_uri is false) and items "a", "b"
  PlatformResult reported;
  const char* final_report;  // null: no share operation, nothing reported
};

// The expected final log entries, in the form the fake writes them: the name of the report, a
// space, then the message.
constexpr char kNothingRead[] = "ReportError Orvat could not read what was shared.";
constexpr char kTextUnread[] = "ReportError Orvat could not read the shared text.";
constexpr char kLinkUnread[] = "ReportError Orvat could not read the shared link.";
constexpr char kFilesUnread[] = "ReportError Orvat could not read the shared files.";

// The text rows offer no URI, because a URI would fill the content anyway and hide that the text
// was lost. The URI rows do offer text, which shows the content falling back to "t".
const FailureCase kFailureCases[] = {
    // Before the share operation exists: a normal launch, nothing reported.
    {IntakeCall::kActivationArguments, kFail, L"", true, kFail, nullptr},
    {IntakeCall::kActivationKind, kFail, L"", true, kFail, nullptr},
    {IntakeCall::kShareTargetArguments, kFail, L"", true, kFail, nullptr},
    {IntakeCall::kShareTargetArguments, kOk, L"", true, kNoObject, nullptr},
    {IntakeCall::kShareOperation, kFail, L"", true, kFail, nullptr},
    {IntakeCall::kShareOperation, kOk, L"", true, kNoObject, nullptr},
    // The share operation without its data: a normal launch, the share
    // reported failed.
    {IntakeCall::kSharedData, kFail, L"", true, kFail, kNothingRead},
    {IntakeCall::kSharedData, kOk, L"", true, kNoObject, kNothingRead},
    // One format: that field absent, the rest still read.
    {IntakeCall::kTextTest, kFail,
     L"{\"attachments\":[{\"type\":3,\"path\":\"a\"},{\"type\":3,\"path\":\"b\"}]}", false, kFail, kTextUnread},
    {IntakeCall::kTextRead, kCanceled,
     L"{\"attachments\":[{\"type\":3,\"path\":\"a\"},{\"type\":3,\"path\":\"b\"}]}", false,
     kCanceled, kTextUnread},
    {IntakeCall::kUriTest, kFail,
     L"{\"content\":\"t\",\"attachments\":[{\"type\":3,\"path\":\"a\"},{\"type\":3,\"path\":\"b\"}]"
     L"}",
     true, kFail, kLinkUnread},
    {IntakeCall::kUriRead, kCanceled,
     L"{\"content\":\"t\",\"attachments\":[{\"type\":3,\"path\":\"a\"},{\"type\":3,\"path\":\"b\"}]"
     L"}",
     true, kCanceled, kLinkUnread},
    {IntakeCall::kStorageItemsTest, kFail, L"{\"content\":\"u\"}", true, kFail, kFilesUnread},
    {IntakeCall::kStorageItemsRead, kFail, L"{\"content\":\"u\"}", true, kFail, kFilesUnread},
    {IntakeCall::kStorageItemsRead, kOk, L"{\"content\":\"u\"}", true, kNoObject, kFilesUnread},
    {IntakeCall::kStorageItemCount, kFail, L"{\"content\":\"u\"}", true, kFail, kFilesUnread},
    // A list missing an item would misstate what was shared: none at all.
    {IntakeCall::kStorageItem, kFail, L"{\"content\":\"u\"}", true, kFail, kFilesUnread},
    {IntakeCall::kStorageItem, kOk, L"{\"content\":\"u\"}", true, kNoObject, kFilesUnread},
    {IntakeCall::kStorageItemPath, kFail, L"{\"content\":\"u\"}", true, kFail, kFilesUnread},
};

TEST(ShareIntake, EachFailureGivesWhatThePolicySaysAndIsReported) {
  for (const FailureCase& c : kFailureCases) {
    SCOPED_TRACE(std::string(IntakeCallName(c.call)) + (c.failure == kOk ? ", no object" : ""));
    FakeShare share;
    share.text = L"t";
    if (c.offers_uri) share.uri = L"u";
    share.item_paths = Paths{L"a", L"b"};
    share.failing_call = c.call;
    share.failure = c.failure;
    const ShareIntake intake = Read(share);
    EXPECT_EQ(intake.payload, c.payload);
    // Exactly one entry: a failed call must not lead to further failures, such as a read tried
    // after its format test failed.
    EXPECT_EQ(intake.failures, std::vector<ShareFailure>({{c.call, c.reported}}))
        << Describe(intake.failures);
    // Once the data view exists, every format is still tested.
    if (c.call >= IntakeCall::kTextTest) {
      // The condition compares enum values, so it relies on IntakeCall declaring the calls up to
      // the data before kTextTest.
      for (const char* test : {"Contains text", "Contains uri", "Contains items"}) {
        EXPECT_EQ(std::count(share.calls.begin(), share.calls.end(), test), 1) << test;
      }
    }
    // Told how it went, in order, with the reads between the first report
    // and the second; or, without a share operation, told nothing.
    if (c.final_report == nullptr) {
      EXPECT_EQ(Reports(share.calls), Calls()) << "nothing to report to";
    } else {
      // The exact list also rules out a ReportCompleted beside the error. ReportDataRetrieved is
      // expected even when the data itself could not be had.
      EXPECT_EQ(Reports(share.calls), Calls({"ReportStarted", "ReportDataRetrieved",
                                             c.final_report}));
      const auto started = std::find(share.calls.begin(), share.calls.end(), "ReportStarted");
      EXPECT_EQ(started - share.calls.begin(), 4) << "right after the share operation";
      // A distance of 2 from the end means that only ReportDataRetrieved and the final report are
      // left, so no read can come after them.
      EXPECT_EQ(share.calls.end() - std::find(started, share.calls.end(), "ReportDataRetrieved"),
                2) << "after the last read, before the final report";
    }
  }
}

// A report that fails and the reports expected in the log, the failing one included, since the
// call was still made. `read_failing` is needed to reach ReportError, which is only sent when
// something could not be read.
struct ReportFailureCase {
  IntakeCall report;
  std::optional<IntakeCall> read_failing;
  Calls reports;
};

// A report that fails is listed; the share is read and reported to as
// before, and there is still exactly one final report.
const ReportFailureCase kReportFailureCases[] = {
    {IntakeCall::kReportStarted, std::nullopt,
     {"ReportStarted", "ReportDataRetrieved", "ReportCompleted"}},
    {IntakeCall::kReportDataRetrieved, std::nullopt,
     {"ReportStarted", "ReportDataRetrieved", "ReportCompleted"}},
    {IntakeCall::kReportCompleted, std::nullopt,
     {"ReportStarted", "ReportDataRetrieved", "ReportCompleted"}},
    {IntakeCall::kReportError, IntakeCall::kUriRead,
     {"ReportStarted", "ReportDataRetrieved", kLinkUnread}},
};

TEST(ShareIntake, AReportThatFailsIsListedAndChangesNothingElse) {
  for (const ReportFailureCase& c : kReportFailureCases) {
    SCOPED_TRACE(IntakeCallName(c.report));
    FakeShare share;
    share.text = L"t";
    share.item_paths = Paths{L"a"};
    share.uri = L"u";
    share.failing_report = c.report;
    share.failing_call = c.read_failing;
    const ShareIntake intake = Read(share);
    EXPECT_EQ(Reports(share.calls), c.reports);
    // Failures are listed in the order they happened. In the one row with both, the failing report
    // is the final one, so the read comes first.
    std::vector<ShareFailure> expected;
    if (c.read_failing) expected.push_back({*c.read_failing, kFail});
    expected.push_back({c.report, kFail});
    EXPECT_EQ(intake.failures, expected) << Describe(intake.failures);
    EXPECT_EQ(intake.payload, c.read_failing ? L"{\"content\":\"t\",\"attachments\":[{\"type\":3,"
                                               L"\"path\":\"a\"}]}"
                                             : L"{\"content\":\"u\",\"attachments\":[{\"type\":3,"
                                               L"\"path\":\"a\"}]}");
  }
}

struct MessageCase {
  std::vector<IntakeCall> failed;
  const wchar_t* message;
};

// The message names parts in the fixed order text, link, files, whatever the order of the
// failures: items before text still gives "text and files". Testing and reading a format count as
// the same part, and losing the data as a whole gives the general sentence.
const MessageCase kMessageCases[] = {
    {{}, L""},
    // Reports and the calls before the data are no part left unread.
    {{IntakeCall::kReportStarted, IntakeCall::kReportDataRetrieved}, L""},
    {{IntakeCall::kTextRead}, L"Orvat could not read the shared text."},
    {{IntakeCall::kUriTest}, L"Orvat could not read the shared link."},
    {{IntakeCall::kStorageItemPath}, L"Orvat could not read the shared files."},
    {{IntakeCall::kStorageItemsRead, IntakeCall::kTextTest},
     L"Orvat could not read the shared text and files."},
    {{IntakeCall::kStorageItemCount, IntakeCall::kUriRead, IntakeCall::kTextRead},
     L"Orvat could not read the shared text, link and files."},
    {{IntakeCall::kSharedData}, L"Orvat could not read what was shared."},
    {{IntakeCall::kReportStarted, IntakeCall::kSharedData}, L"Orvat could not read what was shared."},
};

TEST(ShareIntake, TheErrorReportNamesWhatCouldNotBeRead) {
  for (const MessageCase& c : kMessageCases) {
    std::vector<ShareFailure> failures;
    // The result is the same throughout, as the rows differ only in which calls failed.
    for (const IntakeCall call : c.failed) failures.push_back({call, kFail});
    SCOPED_TRACE(Describe(failures));
    EXPECT_EQ(ShareErrorMessage(failures), c.message);
  }
}

TEST(ShareIntake, ReportsEachFailureOnOneLineWithTheCallAndHresult) {
  std::FILE* stream = std::tmpfile();
  // Fatal, because everything below uses the stream.
  ASSERT_NE(stream, nullptr);
  ReportShareFailures(
      {{IntakeCall::kTextRead, kCanceled},
       {IntakeCall::kActivationArguments, static_cast<PlatformResult>(0x80040154u)},
       {IntakeCall::kReportCompleted, static_cast<PlatformResult>(0x8000000Eu)}},
      stream);
  // Besides going back to the start, this is the positioning call that C requires between writing
  // to a stream and reading from it.
  std::rewind(stream);
  std::string written;
  // `c` is an int so that EOF stays distinct from every byte value.
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream))
    written += static_cast<char>(c);
  std::fclose(stream);
  // Drops carriage returns, so the comparison holds whichever line ending was written.
  written.erase(std::remove(written.begin(), written.end(), '\r'), written.end());
  EXPECT_EQ(written,
            "share intake: reading the text failed with 0x800704C7\n"
            "share intake: getting the activation arguments failed with 0x80040154\n"
            "share intake: reporting the share completed failed with 0x8000000E\n");
}

}  // namespace

}  // namespace orvat::test
