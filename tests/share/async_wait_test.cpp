// Waiting for an asynchronous operation: finished already, finishing on
// another thread, finishing while the handler is set; cancelled and failed.
#include <windows.h>

#include <gtest/gtest.h>

#include "fake_winrt.h"
#include "share/winrt/async_wait.h"

namespace {

using winrt_abi::AsyncStatus;
using TextOperation = FakeOperation<HSTRING>;

// Runs only when GetResults hands over a result, so cancelled and failed operations make no
// string. Each call makes a new one for the caller to free.
HSTRING SharedText() { return MakeString(L"shared text"); }

// The ledger is global, so each test starts it afresh and checks at the end that nothing is left
// over.
class AsyncWait : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentLedger().live_objects = 0;
    CurrentLedger().strings_made = 0;
    CurrentLedger().strings_freed = 0;
    // Not zero, so that a later 0 can only come from an operation that released its handler.
    CurrentLedger().handler_references_left = ~0UL;
  }
  // Runs after the test body has returned, when its local pointers and strings have already let go
  // of what they held.
  void TearDown() override {
    EXPECT_EQ(CurrentLedger().live_objects, 0);
    EXPECT_EQ(CurrentLedger().strings_made, CurrentLedger().strings_freed);
  }
};

struct WaitCase {
  const char* name;
  Finish finish;
  AsyncStatus status;
  HRESULT error;
  // Differs from `error` for a cancelled operation, and for a failed one whose error code is S_OK:
  // that must come out as E_FAIL, not as success.
  HRESULT expected;
  const wchar_t* text;  // the result, when there is one
  // False for operations that have finished already: their status answers at once, so no handler
  // is needed.
  bool sets_handler;
};

const WaitCase kWaitCases[] = {
    {"finished already", Finish::kAlready, winrt_abi::kAsyncCompleted, S_OK, S_OK, L"shared text",
     false},
    {"finishes on another thread", Finish::kLaterOnAThread, winrt_abi::kAsyncCompleted, S_OK, S_OK,
     L"shared text", true},
    {"finishes while the handler is set", Finish::kInsideSetHandler, winrt_abi::kAsyncCompleted,
     S_OK, S_OK, L"shared text", true},
    {"cancelled already", Finish::kAlready, winrt_abi::kAsyncCanceled, S_OK, kOperationCanceled,
     nullptr, false},
    {"cancelled on another thread", Finish::kLaterOnAThread, winrt_abi::kAsyncCanceled, S_OK,
     kOperationCanceled, nullptr, true},
    {"failed on another thread", Finish::kLaterOnAThread, winrt_abi::kAsyncError, E_ACCESSDENIED,
     E_ACCESSDENIED, nullptr, true},
    {"failed without an error code", Finish::kAlready, winrt_abi::kAsyncError, S_OK, E_FAIL,
     nullptr, false},
};

TEST_F(AsyncWait, WaitsForTheOutcomeAndFetchesTheResult) {
  for (const WaitCase& c : kWaitCases) {
    SCOPED_TRACE(c.name);
    ComPtr<TextOperation> operation =
        MakeFake<TextOperation>(c.finish, c.status, &SharedText, c.error);
    // Bound to the counting functions, so that freeing the result shows up in the ledger.
    HString result(CountingStrings());
    EXPECT_EQ(AwaitResults<HSTRING>(operation.Get(), result.Put()), c.expected);
    EXPECT_EQ(result.ToWString(), c.text ? c.text : L"");
    EXPECT_EQ(operation->set_completed_calls, c.sets_handler ? 1 : 0);
    if (c.finish == Finish::kLaterOnAThread) {
      // Shows that the handler really was called across threads and the wait wasn't satisfied on
      // this one.
      EXPECT_NE(operation->invoking_thread.load(), GetCurrentThreadId());
    }
    // Destroys the operation, which joins its thread and releases the handler. Only then does the
    // ledger hold the count checked below.
    operation.Reset();
    if (c.sets_handler) {
      EXPECT_EQ(CurrentLedger().handler_references_left, 0u) << "the handler was kept";
    }
  }
}

TEST_F(AsyncWait, AHandlerThatCannotBeSetIsAFailure) {
  ComPtr<TextOperation> operation =
      MakeFake<TextOperation>(Finish::kLaterOnAThread, winrt_abi::kAsyncCompleted, &SharedText);
  // put_Completed now returns before it keeps the handler or starts the thread. Nobody would ever
  // signal completion, so AwaitResults has to return this error instead of waiting.
  operation->set_completed_failure = kIllegalDelegateAssignment;
  HString result(CountingStrings());
  EXPECT_EQ(AwaitResults<HSTRING>(operation.Get(), result.Put()), kIllegalDelegateAssignment);
  EXPECT_EQ(result.Get(), nullptr);
}

}  // namespace
