// The one launcher of the tests: a start that failed reads as a failure, and
// nothing a test started outlives it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/owned_handles.h"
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

// The parent ends abruptly with a child still running; the child goes with
// it, as everything a crashed or killed test started must.
TEST(ProcessRunner, AChildEndsWithTheProcessThatStartedItHoweverThatEnds) {
  const ChildProcess parent = StartProcess(ExecutableFolder() + L"child_of_a_test.exe", L"parent");
  ASSERT_TRUE(parent);
  ASSERT_TRUE(parent.Ended(60000));
  const DWORD sleeper_id = parent.ExitCode();  // 0: it could not start the sleeper
  ASSERT_NE(sleeper_id, 0u);

  const UniqueHandle sleeper(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, sleeper_id));
  if (sleeper == nullptr) return;  // already gone
  // Ended by the job as its parent goes; bounded, and ended here otherwise so
  // that it does not outlive this test either.
  const bool ended = WaitForSingleObject(sleeper.get(), 30000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(sleeper.get(), 99);
  EXPECT_TRUE(ended) << "the child outlived the process that started it";
}

}  // namespace

}  // namespace orvat::test
