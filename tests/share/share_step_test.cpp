// The start-up share step, with stand-in queries: the ones that test builds of
// the executable link, and a few made here.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "share/share_step.h"
#include "share_testing/test_share_payload.h"
#include "stream_capture.h"

namespace orvat::test {

namespace {

using Arguments = std::vector<std::string>;

int g_reads = 0;
std::wstring g_payload;

bool Packaged() { return true; }
bool NotPackaged() { return false; }
std::wstring CountedRead() {
  ++g_reads;
  return g_payload;
}

struct StepCase {
  const char* name;
  bool packaged;
  std::wstring payload;
  int reads;
  const char* printed;
  Arguments arguments;  // after the step, from {"a b", "--share"}
};

TEST(ShareStep, AppendsOnlyANonEmptyPayloadOfAPackagedProcess) {
  const StepCase cases[] = {
      {"not packaged: never asks", false, L"{}", 0, "", {"a b", "--share"}},
      {"packaged, no share", true, L"", 1, "", {"a b", "--share"}},
      {"share that offered nothing",
       true,
       L"{}",
       1,
       "share: {}\n",
       {"a b", "--share", "--share", "{}"}},
      {"multi-line text stays one argument",
       true,
       L"{\"content\":\"1\\n2\"}",
       1,
       "share: {\"content\":\"1\\n2\"}\n",
       {"a b", "--share", "--share", "{\"content\":\"1\\n2\"}"}},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_reads = 0;
    g_payload = c.payload;
    const ShareQueries queries = {c.packaged ? &Packaged : &NotPackaged, &CountedRead};
    Arguments arguments = {"a b", "--share"};
    StdoutCapture capture;
    AppendSharedPayload(queries, arguments);
    EXPECT_EQ(capture.Finish(), c.printed);
    EXPECT_EQ(g_reads, c.reads);
    EXPECT_EQ(arguments, c.arguments);
  }
}

TEST(ShareStep, PassesTheStandInsAwkwardPayloadWhole) {
  Arguments arguments = {"first", "\xC3\xA9"};
  StdoutCapture capture;
  AppendSharedPayload(StartupShareQueries(), arguments);
  const std::string printed = capture.Finish();

  ASSERT_EQ(arguments.size(), 4u);
  EXPECT_EQ(arguments[0], "first");
  EXPECT_EQ(arguments[1], "\xC3\xA9");
  EXPECT_EQ(arguments[2], "--share");
  EXPECT_EQ(arguments[3], kTestSharePayloadUtf8);
  // The console line goes through the runtime's narrow conversion, which
  // need not carry every character; its start and its single line do.
  const std::string start = "share: {\"content\":\"say \\\"hi\\\" \\\\ C:\\\\ line\\nnext\\tcol ";
  EXPECT_EQ(printed.compare(0, start.size(), start), 0) << printed;
  EXPECT_EQ(printed.find('\n'), printed.size() - 1) << printed;
}

}  // namespace

}  // namespace orvat::test
