// orvat.exe end to end: its command line reaches the app as UTF-8 entry
// arguments, a close ends it with 0, and a missing app ends it with 1.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hex.h"
#include "process_runner.h"
#include "share_testing/test_share_payload.h"

namespace {

std::wstring Testbed(const wchar_t* name, const wchar_t* executable = L"orvat.exe") {
  return ExecutableFolder() + L"..\\testbeds\\" + name + L"\\" + executable;
}

std::string Hex(const std::string& bytes) { return HexOf(bytes); }

// The arguments the args app printed, decoded back to bytes.
std::vector<std::string> ArgumentsSeenByApp(const std::string& out) {
  std::vector<std::string> arguments;
  for (const std::string& line : SplitLines(out)) {
    if (line.rfind("ARG ", 0) != 0) continue;
    arguments.push_back(BytesOfHex(line.substr(line.find(' ', 4) + 1)));
  }
  return arguments;
}

struct ArgumentCase {
  const char* name;
  std::wstring command_line_tail;
  std::vector<std::string> expected;
};

const ArgumentCase kArgumentCases[] = {
    {"none", L"", {}},
    {"quoted argument with spaces stays one", L"\"two words\" plain", {"two words", "plain"}},
    {"non-ASCII arrives as UTF-8", L"caf\u00e9 \u65e5\u672c", {"caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac"}},
    {"surrogate pair gives four bytes", L"\xd83d\xde00", {"\xf0\x9f\x98\x80"}},
    {"unpaired surrogate gives an empty entry in place", L"first a\xd800z last",
     {"first", "", "last"}},
    {"a typed --share passes through", L"--share {}", {"--share", "{}"}},
    {"empty quoted argument", L"\"\" x", {"", "x"}},
};

TEST(Startup, CommandLineReachesTheAppAsUtf8EntryArguments) {
  for (const ArgumentCase& c : kArgumentCases) {
    SCOPED_TRACE(c.name);
    const ProcessOutcome outcome = RunProcess(Testbed(L"host_args"), c.command_line_tail);
    ASSERT_TRUE(outcome.started);
    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.exit_code, 0u) << outcome.err;
    EXPECT_NE(outcome.out.find("ARGC " + std::to_string(c.expected.size()) + "\n"),
              std::string::npos)
        << outcome.out;
    const std::vector<std::string> seen = ArgumentsSeenByApp(outcome.out);
    ASSERT_EQ(seen.size(), c.expected.size()) << outcome.out;
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(Hex(seen[i]), Hex(c.expected[i])) << "argument " << i;
    }
    // Without package identity there is never a share step.
    EXPECT_EQ(outcome.out.find("share:"), std::string::npos) << outcome.out;
  }
}

TEST(Startup, MissingAppFailsWithExitCodeOneAndTheWrappersLine) {
  const ProcessOutcome outcome = RunProcess(Testbed(L"host_no_app"), L"");
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timed_out) << "the host must not wait in a message loop";
  EXPECT_EQ(outcome.exit_code, 1u);
  EXPECT_EQ(outcome.err, "Failed to create view controller.\n");
}

TEST(Startup, ShareActivationAppendsTheSharePayloadAfterAllArguments) {
  // A start-up that sees a share: the test variant of the executable reads
  // a fixed share with awkward content instead of the Windows Runtime.
  const ProcessOutcome outcome =
      RunProcess(Testbed(L"host_share_seam", L"orvat_share_seam.exe"), L"first \"second one\" --share");
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 0u) << outcome.err;

  const std::vector<std::string> seen = ArgumentsSeenByApp(outcome.out);
  ASSERT_EQ(seen.size(), 5u) << outcome.out;
  EXPECT_EQ(seen[0], "first");
  EXPECT_EQ(seen[1], "second one");
  EXPECT_EQ(seen[2], "--share");  // typed by the user: passes through
  EXPECT_EQ(seen[3], "--share");
  EXPECT_EQ(Hex(seen[4]), Hex(kTestSharePayloadUtf8)) << "the payload must arrive whole";

  // One console line, before anything the app printed. Text the C runtime
  // cannot convert cuts the line short, so only its start is compared.
  const std::vector<std::string> lines = SplitLines(outcome.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("share: {", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("ARGC", 0), 0u) << "the share line must be a single line";
}

}  // namespace
