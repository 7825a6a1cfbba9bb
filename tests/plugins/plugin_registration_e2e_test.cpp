// orvat.exe end to end: which registrars the engine is asked for and in what
// order, which handlers go in first, and a start without one of the plugin
// libraries.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_report.h"
#include "orvat_app.h"
#include "plugin_list.h"
#include "process_runner.h"
#include "testbed_copy.h"

namespace orvat::test {

namespace {

constexpr wchar_t kRegistrationTestbed[] = L"plugins_registration";

std::string StandinChannel(const char* plugin_name) {
  return std::string("standin/") + plugin_name;
}

TEST(PluginRegistration, FifteenLookUpsInTableOrderWithTheWindowChannelFirst) {
  const ProcessOutcome outcome = RunProcess(e2e::Testbed(kRegistrationTestbed), L"");
  ASSERT_TRUE(outcome.started);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.exit_code, 0u) << outcome.err;
  EXPECT_EQ(outcome.err, "");

  std::vector<std::string> expected_lookups;
  std::vector<std::string> expected_handlers = {ORVAT_WINDOW_CHANNEL};
  for (const e2e::ExpectedPlugin& plugin : e2e::kExpectedPlugins) {
    expected_lookups.push_back(plugin.name);
    if (plugin.library != nullptr) expected_handlers.push_back(StandinChannel(plugin.name));
  }
  // The host's own channel for later starts, once every plugin is in.
  expected_handlers.push_back("orvat/instance");
  EXPECT_EQ(e2e::Reported(outcome.out, "LOOKUP"), expected_lookups) << outcome.out;
  EXPECT_EQ(e2e::Reported(outcome.out, "HANDLER"), expected_handlers) << outcome.out;

  // Each library's handler answers, counts one registration, and was given
  // the registrar the engine handed out for its own name. Whether the engine
  // hands out a registrar of its own for each name is the engine's business
  // (the stand-in's tests pin it for the stand-in); the host only passes on
  // what it was given.
  const std::vector<std::string> registrars = e2e::Reported(outcome.out, "REGISTRAR");
  ASSERT_EQ(registrars.size(), expected_lookups.size()) << outcome.out;
  std::vector<std::string> handles;
  for (size_t i = 0; i < registrars.size(); ++i) {
    const std::string prefix = expected_lookups[i] + " ";
    ASSERT_EQ(registrars[i].rfind(prefix, 0), 0u) << registrars[i];
    handles.push_back(registrars[i].substr(prefix.size()));
  }
  size_t row = 0;
  for (const e2e::ExpectedPlugin& plugin : e2e::kExpectedPlugins) {
    const std::string handle = handles[row++];
    if (plugin.library == nullptr) continue;
    EXPECT_EQ(e2e::ReportedOnce(outcome.out, "ANSWER " + StandinChannel(plugin.name)),
              std::string(plugin.name) + " 1 " + handle);
  }
}

TEST(PluginRegistration, WithoutAnyOneLibraryTheLoaderRefusesToStart) {
  const std::wstring testbed = e2e::TestbedFolder(kRegistrationTestbed);
  for (const e2e::ExpectedPlugin& plugin : e2e::kExpectedPlugins) {
    if (plugin.library == nullptr) continue;
    SCOPED_TRACE(plugin.name);
    const TestbedCopy copy(testbed, e2e::TestbedFolder(L"plugins_missing_library"), plugin.library);
    ASSERT_TRUE(copy.ok());
    const ProcessOutcome outcome = RunProcess(copy.root() + L"\\orvat.exe", L"");
    ASSERT_FALSE(outcome.timed_out);
    if (!outcome.started) continue;  // refused before the process existed
    EXPECT_NE(outcome.exit_code, 0u);
    // 1 would be the host's own failure: it ran, and the loader let it.
    EXPECT_NE(outcome.exit_code, 1u);
    EXPECT_EQ(outcome.out, "") << "the app ran";
  }
}

}  // namespace

}  // namespace orvat::test
