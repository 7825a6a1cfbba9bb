// The platform's share queries where there is no package, as under Wine: a
// normal launch, and no crash on the way. The share classes are as this run's
// entry set them up in the prefix (--expect-share-classes=missing|registered).
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/owned_handles.h"
#include "share/package_identity.h"
#include "share/share_payload.h"
#include "share/share_step.h"
#include "share/winrt/winrt_api.h"
#include "share/winrt/winrt_share_platform.h"
#include "expected_settings.h"
#include "stream_capture.h"

namespace orvat {

namespace {

// COM as start-up sets it up before the share step.
class PlatformShareQueries : public ::testing::Test {
 private:
  const ComApartment apartment_{COINIT_APARTMENTTHREADED};
};

TEST_F(PlatformShareQueries, AnUnpackagedProcessPassesNoShare) {
  EXPECT_FALSE(StartupShareQueries().is_packaged());
  std::vector<std::string> arguments = {"--share", "x"};
  StdoutCapture capture;
  AppendSharedPayload(StartupShareQueries(), arguments);
  EXPECT_EQ(capture.Finish(), "");
  EXPECT_EQ(arguments, std::vector<std::string>({"--share", "x"}));
}

// What the intake meets in each state of the prefix. No share either way, but
// for different reasons: the classes are missing in a fresh prefix, while the
// registered stand-in, loaded by the system for them, has no scenario and so
// hands out no activation arguments.
struct ShareClassesCase {
  const wchar_t* state;
  std::vector<ShareFailure> failures;
  bool standin_loaded;
};

const ShareClassesCase kShareClassesCases[] = {
    {L"missing",
     {{IntakeCall::kActivationArguments, static_cast<PlatformResult>(REGDB_E_CLASSNOTREG)}},
     false},
    {L"registered", {}, true},
};

constexpr wchar_t kStandinLibrary[] = L"orvat_share_platform_standin.dll";

TEST_F(PlatformShareQueries, TheShareClassesAsSetUpGiveNoShare) {
  const std::wstring state = ExpectedSetting(L"expect-share-classes", L"");
  const ShareClassesCase* expected = nullptr;
  for (const ShareClassesCase& c : kShareClassesCases) {
    if (state == c.state) expected = &c;
  }
  ASSERT_NE(expected, nullptr) << "the entry must say --expect-share-classes=missing|registered";

  const WinRtApi* api = LoadWinRtApi();
  ASSERT_NE(api, nullptr);
  const ShareIntake intake = ReadShareIntake(*MakeWinRtSharePlatform(*api));
  EXPECT_EQ(intake.payload, L"");
  ASSERT_EQ(intake.failures.size(), expected->failures.size()) << "failed calls of the intake";
  for (size_t i = 0; i < intake.failures.size(); ++i) {
    EXPECT_EQ(intake.failures[i].call, expected->failures[i].call) << i;
    EXPECT_EQ(intake.failures[i].result, expected->failures[i].result) << i;
  }
  EXPECT_EQ(GetModuleHandleW(kStandinLibrary) != nullptr, expected->standin_loaded)
      << "whether the system loaded the stand-in for the classes";

  EXPECT_EQ(GetSharePayload(), L"");
  EXPECT_EQ(StartupShareQueries().read_payload(), L"");
}

struct QueryCase {
  const char* name;
  long result;
  bool packaged;
};

unsigned int g_length_given = 0;
bool g_buffer_given = false;
long g_result = 0;

long __stdcall FakeQuery(unsigned int* length, wchar_t* full_name) {
  g_length_given = *length;
  g_buffer_given = full_name != nullptr;
  return g_result;
}

TEST(PackageIdentity, OnlyASuccessfulQueryMeansPackaged) {
  const QueryCase cases[] = {
      {"has a package", ERROR_SUCCESS, true},
      {"no package", APPMODEL_ERROR_NO_PACKAGE, false},
      {"buffer too small", ERROR_INSUFFICIENT_BUFFER, false},
      {"any other error", ERROR_INVALID_PARAMETER, false},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_result = c.result;
    g_length_given = 0;
    g_buffer_given = false;
    EXPECT_EQ(IsPackagedWith(&FakeQuery), c.packaged);
    EXPECT_EQ(g_length_given, 1024u);
    EXPECT_TRUE(g_buffer_given);
  }
  EXPECT_FALSE(IsPackagedWith(nullptr)) << "a Windows without the query";
}

}  // namespace

}  // namespace orvat
