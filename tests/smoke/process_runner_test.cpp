// The one launcher of the tests: a start that failed reads as a failure.
// (That nothing a test started outlives it is tests/harness/check-children-end.)
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "executable_folder.h"
#include "process_runner.h"

namespace orvat::test {

namespace {

TEST(ProcessRunner, AProgramThatCannotBeStartedIsAFailureWithItsReason) {
  const std::wstring missing = ExecutableFolder() + L"no_such_program.exe";
  const ProcessOutcome outcome = RunProcess(missing, L"");
  EXPECT_FALSE(outcome.started);
  EXPECT_EQ(outcome.exit_code, kNeverStarted);
  EXPECT_NE(outcome.err.find("could not start"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("CreateProcessW failed with error 2"), std::string::npos)
      << outcome.err;

  const ChildProcess child = StartProcess(missing, L"");
  EXPECT_FALSE(child);
  EXPECT_EQ(child.ExitCode(), kNeverStarted);
  EXPECT_FALSE(child.Ended());
}

}  // namespace

}  // namespace orvat::test
