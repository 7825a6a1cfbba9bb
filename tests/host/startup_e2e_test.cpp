// orvat.exe end to end: its command line reaches the app as UTF-8 entry
// arguments, the engine is created with the project as the embedding passes
// it, a close ends it with 0, and a missing app, missing engine data or a
// refused window ends it with 1.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "expected_settings.h"
#include "hex.h"
#include "process_runner.h"
#include "share_testing/test_share_payload.h"
#include "testbed_copy.h"
#include "wine_platform.h"

namespace orvat::test {

namespace {

std::wstring Testbed(const wchar_t* name, const wchar_t* executable = L"orvat.exe") {
  return ExecutableFolder() + L"..\\testbeds\\" + name + L"\\" + executable;
}

// The arguments the args app printed, decoded back to bytes.
std::vector<std::string> ArgumentsSeenByApp(const std::string& out) {
  std::vector<std::string> arguments;
  for (const std::string& line : SplitLines(out)) {
    if (line.rfind("ARG ", 0) != 0) continue;
    arguments.push_back(BytesOfHex(line.substr(line.find(' ', 4) + 1)));
  }
  return arguments;
}

// The engine's record of its creation properties, as the app printed it.
std::vector<std::string> PropertiesSeenByApp(const std::string& out) {
  std::vector<std::string> properties;
  for (const std::string& line : SplitLines(out)) {
    if (line.rfind("PROPERTY ", 0) == 0) properties.push_back(line.substr(9));
  }
  return properties;
}

// What the embedding must hand the engine: the three paths relative, as the
// engine resolves them against the executable's folder; the default entry as
// "" (never null); no argument vector at all when there are no arguments;
// both options 0.
std::vector<std::string> ExpectedProperties(const std::vector<std::string>& arguments) {
  std::string argv = "null";
  if (!arguments.empty()) {
    argv = "[";
    for (const std::string& argument : arguments) argv += HexOf(argument) + " ";
    argv.back() = ']';
  }
  return {
      "assets_path \"data\\flutter_assets\"",
      "icu_data_path \"data\\icudtl.dat\"",
      "aot_library_path \"data\\app.so\"",
      "dart_entrypoint \"\"",
      "dart_entrypoint_argc " + std::to_string(arguments.size()),
      "dart_entrypoint_argv " + argv,
      "gpu_preference 0",
      "ui_thread_policy 0",
  };
}

struct ArgumentCase {
  const char* name;
  std::wstring command_line_tail;
  std::vector<std::string> expected;
};

const ArgumentCase kArgumentCases[] = {
    {"none", L"", {}},
    {"quoted argument with spaces stays one", L"\"two words\" plain", {"two words", "plain"}},
    {"non-ASCII arrives as UTF-8",
     L"caf\u00e9 \u65e5\u672c",
     {"caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac"}},
    {"surrogate pair gives four bytes", L"\xd83d\xde00", {"\xf0\x9f\x98\x80"}},
    {"unpaired surrogate gives an empty entry in place",
     L"first a\xd800z last",
     {"first", "", "last"}},
    {"a typed --share passes through", L"--share {}", {"--share", "{}"}},
    {"empty quoted argument", L"\"\" x", {"", "x"}},
};

// Every start also has the main window's class carry the executable's icon.
TEST(Startup, CommandLineReachesTheAppAsUtf8EntryArgumentsInAWindowWithTheIcon) {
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
      EXPECT_EQ(HexOf(seen[i]), HexOf(c.expected[i])) << "argument " << i;
    }
    EXPECT_EQ(PropertiesSeenByApp(outcome.out), ExpectedProperties(c.expected));
    EXPECT_NE(outcome.out.find("CLASS-ICON ok\n"), std::string::npos) << outcome.out;
    // Without package identity there is never a share step.
    EXPECT_EQ(outcome.out.find("share:"), std::string::npos) << outcome.out;
  }
}

// The words after `key` on the line that starts with it; empty without one.
std::vector<std::string> LineFields(const std::string& out, const std::string& key) {
  for (const std::string& line : SplitLines(out)) {
    if (line.rfind(key + " ", 0) != 0) continue;
    std::vector<std::string> fields;
    std::istringstream words(line.substr(key.size() + 1));
    for (std::string word; words >> word;) fields.push_back(word);
    return fields;
  }
  return {};
}

// The window of 500 x 600 logical pixels at the DPIs where it fits the
// harness's 1024 x 768 screen; the system keeps a window no taller than the
// screen and its frame (at 144 DPI, 782 pixels instead of 900), and the
// centring uses the size the window was created with.
struct ScaledWindow {
  unsigned dpi;
  long width, height;
};
constexpr ScaledWindow kScaledWindows[] = {{96, 500, 600}, {120, 625, 750}};

// What orvat.exe's manifest and its window's creation give at the DPI the
// harness set: a per-monitor v2 aware process (Wine 8: per-monitor v1, as it
// makes every process whatever the manifest says), a window at that DPI, of
// 500 x 600 logical pixels at it, centred in its monitor's work area (the
// monitor under the pointer, the only one here).
TEST(Startup, PerMonitorV2AwareFromTheManifestWindowScaledAndCentred) {
  const ProcessOutcome outcome = RunProcess(Testbed(L"host_args"), L"");
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 0u) << outcome.err;

  const std::vector<std::string> awareness = LineFields(outcome.out, "AWARENESS");
  ASSERT_EQ(awareness.size(), 1u) << outcome.out;
  EXPECT_EQ(awareness[0], AwarenessFollowsTheManifest() ? "per-monitor-v2" : "per-monitor")
      << "under Wine " << WineVersion();

  const ScaledWindow* expected = nullptr;
  for (const ScaledWindow& row : kScaledWindows) {
    if (row.dpi == ExpectedDpi()) expected = &row;
  }
  ASSERT_NE(expected, nullptr) << "no row for " << ExpectedDpi() << " DPI";
  const std::vector<std::string> window = LineFields(outcome.out, "WINDOW");
  const std::vector<std::string> work = LineFields(outcome.out, "WORK");
  ASSERT_EQ(window.size(), 5u) << outcome.out;
  ASSERT_EQ(work.size(), 4u) << outcome.out;
  EXPECT_EQ(std::stoul(window[0]), expected->dpi) << "the window's DPI";
  const long left = std::stol(window[1]), top = std::stol(window[2]);
  const long width = std::stol(window[3]), height = std::stol(window[4]);
  EXPECT_EQ(width, expected->width);
  EXPECT_EQ(height, expected->height);
  const long work_left = std::stol(work[0]), work_top = std::stol(work[1]);
  const long work_right = std::stol(work[2]), work_bottom = std::stol(work[3]);
  EXPECT_EQ(left, work_left + (work_right - width - work_left) / 2);
  EXPECT_EQ(top, work_top + (work_bottom - height - work_top) / 2);
}

TEST(Startup, MissingAppFailsWithExitCodeOneAndTheWrappersLine) {
  const ProcessOutcome outcome = RunProcess(Testbed(L"host_no_app"), L"");
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timed_out) << "the host must not wait in a message loop";
  EXPECT_EQ(outcome.exit_code, 1u);
  EXPECT_EQ(outcome.err, "Failed to create view controller.\n");
}

// The engine cannot start without its ICU data or its assets: the host ends
// as it does without the app. The copy with nothing left out shows that the
// copy itself starts.
TEST(Startup, MissingIcuDataOrAssetsFailWithExitCodeOneAndTheWrappersLine) {
  struct Case {
    const char* name;
    const wchar_t* left_out;
    DWORD exit_code;
    const char* err;
  };
  const Case cases[] = {
      {"everything in place", L"", 0, ""},
      {"without data\\icudtl.dat", L"icudtl.dat", 1, "Failed to create view controller.\n"},
      {"without data\\flutter_assets", L"flutter_assets", 1, "Failed to create view controller.\n"},
  };
  const std::wstring testbeds = ExecutableFolder() + L"..\\testbeds\\";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TestbedCopy copy(testbeds + L"host_args", testbeds + L"host_without_engine_data",
                           c.left_out);
    ASSERT_TRUE(copy.ok());
    const ProcessOutcome outcome = RunProcess(copy.root() + L"\\orvat.exe", L"");
    ASSERT_TRUE(outcome.started);
    ASSERT_FALSE(outcome.timed_out) << "the host must not wait in a message loop";
    EXPECT_EQ(outcome.exit_code, c.exit_code);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out.find("ARGC") != std::string::npos, c.exit_code == 0) << outcome.out;
  }
}

// The system's text for an error number, as FormatMessage gives it, without
// the line break it ends with.
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string utf8(length * 3, '\0');
  utf8.resize(WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &utf8[0],
                                  static_cast<int>(utf8.size()), nullptr, nullptr));
  LocalFree(text);
  while (!utf8.empty() && std::isspace(static_cast<unsigned char>(utf8.back()))) utf8.pop_back();
  return utf8;
}

// A plugin library of that testbed refuses the main window's creation.
TEST(Startup, FailedWindowCreationEndsWithOneAndALineNamingTheCallAndTheError) {
  const ProcessOutcome outcome = RunProcess(Testbed(L"host_window_refused"), L"");
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timed_out) << "the host must not wait in a message loop";
  EXPECT_EQ(outcome.exit_code, 1u);
  EXPECT_EQ(outcome.out.find("ARGC"), std::string::npos) << "no engine may start";

  const std::vector<std::string> lines = SplitLines(outcome.err);
  ASSERT_EQ(lines.size(), 1u) << outcome.err;
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(lines[0], parts,
                               std::regex("CreateWindowExW failed with error ([0-9]+): (.+)")))
      << lines[0];
  EXPECT_EQ(parts[2].str(), SystemMessage(std::stoul(parts[1].str())));
}

TEST(Startup, ShareActivationAppendsTheSharePayloadAfterAllArguments) {
  // A start-up that sees a share: the test variant of the executable reads
  // a fixed share with awkward content instead of the Windows Runtime.
  const ProcessOutcome outcome = RunProcess(Testbed(L"host_share_seam", L"orvat_share_seam.exe"),
                                            L"first \"second one\" --share");
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 0u) << outcome.err;

  const std::vector<std::string> seen = ArgumentsSeenByApp(outcome.out);
  ASSERT_EQ(seen.size(), 5u) << outcome.out;
  EXPECT_EQ(seen[0], "first");
  EXPECT_EQ(seen[1], "second one");
  EXPECT_EQ(seen[2], "--share");  // typed by the user: passes through
  EXPECT_EQ(seen[3], "--share");
  EXPECT_EQ(HexOf(seen[4]), HexOf(kTestSharePayloadUtf8)) << "the payload must arrive whole";
  // The share step reads the activation through the Windows Runtime: start-up
  // has made the UI thread a single-threaded apartment before it runs.
  EXPECT_EQ(outcome.err, "share step apartment: single-threaded\n");

  // One console line, before anything the app printed. Text the C runtime
  // cannot convert cuts the line short, so only its start is compared.
  const std::vector<std::string> lines = SplitLines(outcome.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("share: {", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("ARGC", 0), 0u) << "the share line must be a single line";
}

}  // namespace

}  // namespace orvat::test
