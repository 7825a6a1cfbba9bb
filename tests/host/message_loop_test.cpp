// The UI thread's message loop at its end: what was queued before the quit
// is still delivered, a nested loop that takes the quit message does not keep
// it running, and a message that keeps posting itself cannot either. Work put
// off from inside a message runs only once that message has returned to the
// loop, never inside a nested loop it runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/owned_handles.h"
#include "host/message_loop.h"
#include "message_only_window.h"

namespace orvat::test {

namespace {

// Each message names what its handler does.
enum Step : UINT {
  kNote = WM_APP + 1,     // only noted
  kQuit,                  // asks the loop to end with wParam as the exit code
  kQuitInsideNestedLoop,  // the same, then a nested loop takes the quit message
  kRepostItself,          // noted and posted again, for ever
  kPutOff,                // puts work off, runs a nested loop for one note, then quits
  kPutOffAndWithdraw,     // puts work off and withdraws it
};

std::vector<std::wstring>& Delivered() {
  static std::vector<std::wstring> delivered;
  return delivered;
}

bool inside_put_off_handler = false;
// Set once the loop has delivered the step that withdraws its own work, so
// that a put-off sent from another thread comes after it, as a posted one
// does, and is not withdrawn with it.
std::atomic<bool> withdrawn{false};

void PutOffNotedWork(const wchar_t* what) {
  const std::wstring work = what;
  PutOffUntilTheLoopHasControl(&inside_put_off_handler, [work] {
    Delivered().push_back(inside_put_off_handler ? L"work inside its message" : work);
  });
}

// A modal loop inside a handler, as a plugin's dialog runs one: it delivers
// one note the handler posts.
void RunNestedLoopForOneNote(HWND window) {
  PostMessageW(window, kNote, 7, 0);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
    if (message.message == kNote) break;
  }
}

LRESULT CALLBACK StepProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kNote:
      Delivered().push_back(L"note " + std::to_wstring(wParam));
      return 0;
    case kQuit:
      Delivered().push_back(L"quit");
      RequestQuit(static_cast<int>(wParam));
      return 0;
    case kQuitInsideNestedLoop: {
      Delivered().push_back(L"quit in nested loop");
      RequestQuit(static_cast<int>(wParam));
      MSG quit;
      for (int tries = 0; tries < 1000; ++tries) {
        if (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
          Delivered().push_back(L"quit taken");
          break;
        }
        Sleep(1);
      }
      return 0;
    }
    case kPutOff:
      inside_put_off_handler = true;
      Delivered().push_back(L"put off");
      PutOffNotedWork(L"work");
      RunNestedLoopForOneNote(window);
      Delivered().push_back(L"returns");
      inside_put_off_handler = false;
      PostMessageW(window, kQuit, 6, 0);
      return 0;
    case kPutOffAndWithdraw:
      PutOffNotedWork(L"withdrawn work");
      WithdrawPutOffWork(&inside_put_off_handler);
      withdrawn = true;
      return 0;
    case kRepostItself:
      if (wParam == 0) Delivered().push_back(L"repost");
      PostMessageW(window, kRepostItself, 1, 0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class MessageLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = NewMessageOnlyWindow(L"OrvatLoopSteps", StepProc);
    ASSERT_NE(window_, nullptr);
    Delivered().clear();
  }
  void TearDown() override {
    window_.reset();
    DropQueued();
  }

  // What an earlier case left queued must not reach the next one.
  static void DropQueued() {
    MSG left;
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  void Post(UINT step, WPARAM wParam = 0) { PostMessageW(window_.get(), step, wParam, 0); }

  UniqueWindow window_;
};

TEST_F(MessageLoopTest, DeliversWhatWasQueuedBeforeTheQuitThenEnds) {
  struct Case {
    const char* what;
    UINT quit;
    int exit_code;
  };
  const Case cases[] = {
      {"the quit message reaches the loop", kQuit, 3},
      {"a nested loop takes the quit message", kQuitInsideNestedLoop, 4},
  };
  const std::vector<std::wstring> noted = {L"note 1", L"note 2", L"note 3"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DropQueued();
    Delivered().clear();
    Post(kNote, 1);
    Post(c.quit, c.exit_code);
    Post(kNote, 2);
    Post(kNote, 3);
    EXPECT_EQ(RunMessageLoop(), c.exit_code);
    std::vector<std::wstring> notes;
    for (const std::wstring& step : Delivered()) {
      if (step.rfind(L"note", 0) == 0) notes.push_back(step);
    }
    EXPECT_EQ(notes, noted);
    if (c.quit == kQuitInsideNestedLoop) {
      EXPECT_NE(std::find(Delivered().begin(), Delivered().end(), L"quit taken"), Delivered().end())
          << "the nested loop never had the quit message";
    }
    // Nothing of this loop is left for the next one to end on.
    MSG left;
    EXPECT_FALSE(PeekMessageW(&left, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  }
}

TEST_F(MessageLoopTest, WorkPutOffInsideAMessageRunsOnceTheMessageHasReturnedToTheLoop) {
  struct Case {
    const char* what;
    bool sent_from_another_thread;
  };
  const Case cases[] = {{"posted", false}, {"sent from another thread", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DropQueued();
    Delivered().clear();
    withdrawn = false;
    Post(kPutOffAndWithdraw);
    std::thread sender;
    if (c.sent_from_another_thread) {
      const HWND window = window_.get();
      // The loop below delivers the withdrawing step; should it never, the
      // send comes after 60 s and the order it leaves fails the test.
      sender = std::thread([window] {
        const ULONGLONG until = GetTickCount64() + 60000;
        while (!withdrawn && GetTickCount64() < until) Sleep(1);
        SendMessageW(window, kPutOff, 0, 0);
      });
    } else {
      Post(kPutOff);
    }
    EXPECT_EQ(RunMessageLoop(), 6);
    if (sender.joinable()) sender.join();
    EXPECT_EQ(Delivered(), (std::vector<std::wstring>{L"put off", L"note 7", L"returns", L"work",
                                                      L"quit"}));
  }
  // Without a loop nothing is put off: the caller does the work itself.
  EXPECT_FALSE(PutOffUntilTheLoopHasControl(nullptr, [] { Delivered().push_back(L"late"); }));
}

TEST_F(MessageLoopTest, AMessageThatKeepsPostingItselfDoesNotKeepTheLoopRunning) {
  Post(kQuit, 5);
  Post(kRepostItself);
  EXPECT_EQ(RunMessageLoop(), 5);
  ASSERT_EQ(Delivered().size(), 2u);
  EXPECT_EQ(Delivered()[1], L"repost");
}

}  // namespace

}  // namespace orvat::test
