// The platform's share queries where there is no package, as under Wine: a
// normal launch, and no crash on the way. The share classes are as this run's
// entry set them up in the prefix (--expect-share-classes=missing|registered).
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/owned_handles.h"
#include "share/package_identity.h"
#include "share/share_intake.h"
#include "share/share_step.h"
#include "share/winrt/runtime_share_payload.h"
#include "share/winrt/winrt_api.h"
#include "share/winrt/winrt_share_platform.h"
#include "expected_settings.h"
#include "stream_capture.h"

namespace orvat::test {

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

// A package identity query that behaves as kernel32's does: with no package
// it answers so; otherwise it needs room for the name and its terminating
// null, answers ERROR_INSUFFICIENT_BUFFER with the length it needs when
// there is too little, and writes the name when there is enough.
struct FakePackage {
  bool packaged = true;
  std::wstring full_name;
  long other_error = ERROR_SUCCESS;  // any other failure, in place of the answer
};
FakePackage g_package;

long __stdcall FakeQuery(unsigned int* length, wchar_t* full_name) {
  if (g_package.other_error != ERROR_SUCCESS) return g_package.other_error;
  if (!g_package.packaged) return APPMODEL_ERROR_NO_PACKAGE;
  const unsigned int needed = static_cast<unsigned int>(g_package.full_name.size()) + 1;
  if (*length < needed || full_name == nullptr) {
    *length = needed;
    return ERROR_INSUFFICIENT_BUFFER;
  }
  std::copy(g_package.full_name.begin(), g_package.full_name.end(), full_name);
  full_name[needed - 1] = L'\0';
  *length = needed;
  return ERROR_SUCCESS;
}

TEST(PackageIdentity, APackageOfAnyNameIsPackagedAndEveryFailureIsNot) {
  // The longest full name a package can have: 127 units.
  const std::wstring prefix = L"Orvat.Desktop_";
  const std::wstring suffix = L"_1.0.0.0_x64__abcdefghjkmnp";
  const std::wstring longest =
      prefix + std::wstring(127 - prefix.size() - suffix.size(), L'x') + suffix;
  ASSERT_EQ(longest.size(), 127u);
  const struct {
    const char* name;
    FakePackage package;
    bool packaged;
  } cases[] = {
      {"short name", {true, L"Orvat.Desktop_1.0.0.0_x64__standin"}, true},
      {"longest name", {true, longest}, true},
      {"no package", {false, L""}, false},
      {"buffer too small anyway",
       {true, L"Orvat.Desktop_1.0.0.0_x64__standin", ERROR_INSUFFICIENT_BUFFER},
       false},
      {"any other error",
       {true, L"Orvat.Desktop_1.0.0.0_x64__standin", ERROR_INVALID_PARAMETER},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_package = c.package;
    EXPECT_EQ(IsPackagedWith(&FakeQuery), c.packaged);
  }
  EXPECT_FALSE(IsPackagedWith(nullptr)) << "a Windows without the query";
}

}  // namespace

}  // namespace orvat::test
