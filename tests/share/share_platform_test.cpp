// The platform's share queries where there is no package and no share classes,
// as under Wine: a normal launch, and no crash on the way.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/owned_handles.h"
#include "share/package_identity.h"
#include "share/share_payload.h"
#include "share/share_step.h"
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

// The classes are missing in a fresh prefix; where the share tests have
// registered their stand-in, it is served without a scenario, so without
// activation arguments. Either way there is no share.
TEST_F(PlatformShareQueries, NoShareClassesOrNoActivationGiveTheEmptyString) {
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
