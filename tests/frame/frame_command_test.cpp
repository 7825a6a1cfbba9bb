// WM_FRAME_COMMAND: what each code does to the window, that request blocks
// are freed once a command is carried out and only then, and that blocks from
// anywhere else, even from another process, are left alone.
//
// Whether a block was freed is read from a record of the frees, never from
// the heap: the heap may hand a freed address out again at once, and then it
// is a live block once more.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "executable_folder.h"
#include "frame/frame_command.h"
#include "frame_controller.h"
#include "frame_state.h"
#include "import_patch.h"
#include "process_runner.h"
#include "test_windows.h"

namespace orvat::test {

namespace {

HANDLE Heap() { return GetProcessHeap(); }

// Records every HeapFree that this program's own code makes (the frame
// controller is linked into it) while alive, and passes each on.
class FreeRecorder {
 public:
  FreeRecorder()
      : patch_(GetModuleHandleW(nullptr), "kernel32.dll", "HeapFree",
               reinterpret_cast<void*>(&RecordFree)) {
    original_ = OriginalOf<HeapFreeFn>(patch_);
    active_ = this;
  }
  ~FreeRecorder() { active_ = nullptr; }
  FreeRecorder(const FreeRecorder&) = delete;
  FreeRecorder& operator=(const FreeRecorder&) = delete;

  bool watching() const { return patch_.active(); }
  // How often `block` was handed to HeapFree of the default heap.
  int TimesFreed(const void* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    int times = 0;
    for (const void* freed : freed_) times += freed == block;
    return times;
  }
  // Every free recorded so far, in order; an address the heap handed out
  // again appears once for each time it was freed.
  std::vector<const void*> Freed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return freed_;
  }

 private:
  using HeapFreeFn = BOOL(WINAPI*)(HANDLE, DWORD, LPVOID);

  static BOOL WINAPI RecordFree(HANDLE heap, DWORD flags, LPVOID block) {
    FreeRecorder* recorder = active_;
    if (recorder != nullptr && heap == GetProcessHeap()) {
      std::lock_guard<std::mutex> lock(recorder->mutex_);
      recorder->freed_.push_back(block);
    }
    return original_(heap, flags, block);
  }

  static inline std::atomic<FreeRecorder*> active_{nullptr};
  static inline HeapFreeFn original_ = nullptr;
  ImportPatch patch_;
  std::mutex mutex_;
  std::vector<const void*> freed_;
};

FramePositionRequest* NewPositionRequest(int x, int y, int width, int height, UINT flags) {
  auto* request =
      static_cast<FramePositionRequest*>(HeapAlloc(Heap(), 0, sizeof(FramePositionRequest)));
  *request = {x, y, width, height, flags};
  return request;
}

wchar_t* NewHeapText(const wchar_t* text) {
  const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(HeapAlloc(Heap(), 0, bytes));
  std::memcpy(copy, text, bytes);
  return copy;
}

FrameTitleRequest* NewTitleRequest(const wchar_t* title) {
  auto* request = static_cast<FrameTitleRequest*>(HeapAlloc(Heap(), 0, sizeof(FrameTitleRequest)));
  request->title = title;
  return request;
}

std::wstring TitleOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

RECT RectOf(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return rect;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

LRESULT SendCommand(HWND window, WPARAM code, const void* lParam) {
  return SendMessageW(window, WM_FRAME_COMMAND, code, reinterpret_cast<LPARAM>(lParam));
}

ExpectedMessage PassedOn(WPARAM code, const void* lParam) {
  return {Seen::kMainProc, WM_FRAME_COMMAND, kParams, code, reinterpret_cast<LPARAM>(lParam)};
}

// A sync served at once with the client area at 350 x 250: the view through
// a real size change, then the command passed on.
const ExpectedSequence kSyncServedAt350By250 = {
    ViewSized(351, 251),
    ViewSized(350, 250),
    PassedOn(FRAME_CMD_SYNC_CONTENT, nullptr),
};

class FrameCommandTest : public FrameWindowTest {
 protected:
  void SetUp() override {
    FrameWindowTest::SetUp();
    ASSERT_TRUE(frees_.watching()) << "HeapFree is not imported by name";
  }

  // A block the window had no right to free is still the sender's: not
  // freed through the route the recorder watches, and still allocated, so
  // no other route freed it either.
  void ExpectKept(HANDLE heap, const void* block, const std::string& what) {
    EXPECT_EQ(frees_.TimesFreed(block), 0) << what;
    EXPECT_TRUE(HeapValidate(heap, 0, block)) << what << ": freed by another route";
  }

  // The other side of every "not freed": a genuine request, carried out and
  // freed once through the route the recorder watches.
  void ExpectAGenuineRequestFreed(HWND window) {
    FramePositionRequest* genuine =
        NewPositionRequest(0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendCommand(window, FRAME_CMD_SET_POSITION, genuine);
    EXPECT_EQ(frees_.TimesFreed(genuine), 1) << "the recorder misses what the window frees";
  }

  FreeRecorder frees_;
};

// Whether `upper` comes before `lower` in the z-order of top-level windows.
bool IsAbove(HWND upper, HWND lower) {
  for (HWND window = GetWindow(upper, GW_HWNDNEXT); window != nullptr;
       window = GetWindow(window, GW_HWNDNEXT)) {
    if (window == lower) return true;
  }
  return false;
}

TEST_F(FrameCommandTest, SetPositionWithoutFlagsMovesResizesRaisesAndActivates) {
  const HWND main_window = CreateMainWindow();
  ShowWindow(main_window, SW_SHOWNOACTIVATE);
  const HWND other = CreateWindowOfClass(L"STATIC", nullptr);
  ShowWindow(other, SW_SHOW);
  SetActiveWindow(other);
  // Other test programs share the desktop, so only the order of this test's
  // own windows is compared, not which window is on top of the desktop.
  ASSERT_TRUE(IsAbove(other, main_window));
  ASSERT_EQ(GetActiveWindow(), other);
  Recorder().Flush();

  const FramePositionRequest* request = NewPositionRequest(100, 120, 640, 480, 0);
  EXPECT_EQ(SendCommand(main_window, FRAME_CMD_SET_POSITION, request), kMainOwnResult);
  EXPECT_EQ(frees_.TimesFreed(request), 1) << "freed once carried out";

  EXPECT_TRUE(SameRect(RectOf(main_window), RECT{100, 120, 740, 600}));
  EXPECT_TRUE(IsAbove(main_window, other)) << "raised above the test's other window";
  EXPECT_EQ(GetActiveWindow(), main_window);
  RECT client;
  GetClientRect(main_window, &client);
  const ExpectedSequence kMovedThenPassedOn = {
      {Seen::kMainProc, WM_WINDOWPOSCHANGED},
      {Seen::kMainProc, WM_SIZE, kLParam, 0, SizeParam(client.right, client.bottom)},
      PassedOn(FRAME_CMD_SET_POSITION, request),
  };
  EXPECT_TRUE(SequenceIsExactly({Seen::kMainProc}, kMovedThenPassedOn,
                                {&kFrameUpkeep, &kPlacementNotices, &kActivation}));
}

TEST_F(FrameCommandTest, SetPositionShowsTheHiddenWindowWhenAsked) {
  const HWND main_window = CreateMainWindow();
  ASSERT_FALSE(IsWindowVisible(main_window));
  // Posted, as a sender on another thread would, who need not wait.
  const FramePositionRequest* request =
      NewPositionRequest(40, 50, 300, 200, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  PostMessageW(main_window, WM_FRAME_COMMAND, FRAME_CMD_SET_POSITION,
               reinterpret_cast<LPARAM>(request));
  PumpPendingMessages();
  EXPECT_TRUE(IsWindowVisible(main_window));
  EXPECT_TRUE(SameRect(RectOf(main_window), RECT{40, 50, 340, 250}));
  EXPECT_EQ(frees_.TimesFreed(request), 1);
}

TEST_F(FrameCommandTest, SetTitleRetitlesAndFreesTextAndRequest) {
  const HWND main_window = CreateMainWindow();
  Recorder().Flush();
  const wchar_t* title = NewHeapText(L"Orvat \u00e9\u65e5 \U0001F600");
  const FrameTitleRequest* request = NewTitleRequest(title);
  EXPECT_EQ(SendCommand(main_window, FRAME_CMD_SET_TITLE, request), kMainOwnResult);
  EXPECT_EQ(TitleOf(main_window), L"Orvat \u00e9\u65e5 \U0001F600");
  EXPECT_EQ(frees_.TimesFreed(title), 1);
  EXPECT_EQ(frees_.TimesFreed(request), 1);
  const ExpectedSequence kRetitledThenPassedOn = {
      {Seen::kMainProc, WM_SETTEXT},
      PassedOn(FRAME_CMD_SET_TITLE, request),
  };
  EXPECT_TRUE(SequenceIsExactly({Seen::kMainProc}, kRetitledThenPassedOn, {&kFrameUpkeep}));
}

TEST_F(FrameCommandTest, SyncResizesTheViewOnlyOnceItExists) {
  const HWND main_window = CreateMainWindow();
  SetClientSize(main_window, 400, 300);
  Recorder().Flush();
  EXPECT_EQ(SendCommand(main_window, FRAME_CMD_SYNC_CONTENT, nullptr), kMainOwnResult);
  EXPECT_TRUE(
      SequenceIs({PassedOn(FRAME_CMD_SYNC_CONTENT, nullptr)}, {{Seen::kViewProc, WM_SIZE}}));

  CreateViewWindow(main_window);
  SetClientSize(main_window, 350, 250);
  Recorder().Flush();
  SendCommand(main_window, FRAME_CMD_SYNC_CONTENT, nullptr);
  EXPECT_TRUE(SequenceIsExactly({Seen::kMainProc, Seen::kViewProc}, kSyncServedAt350By250,
                                {&kFrameUpkeep, &kPlacementNotices}));
}

TEST_F(FrameCommandTest, ABurstOfSyncsIsServedByOneResyncAfterTheBurst) {
  const HWND main_window = CreateMainWindow();
  CreateViewWindow(main_window);
  SetClientSize(main_window, 400, 300);
  PumpPendingMessages();
  Recorder().Flush();
  auto post = [&](WPARAM code, const void* lParam) {
    PostMessageW(main_window, WM_FRAME_COMMAND, code, reinterpret_cast<LPARAM>(lParam));
  };
  for (int i = 0; i < 50; ++i) post(FRAME_CMD_SYNC_CONTENT, nullptr);
  // A position change among the requests still runs in its place.
  const FramePositionRequest* request =
      NewPositionRequest(20, 30, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
  post(FRAME_CMD_SET_POSITION, request);
  for (int i = 0; i < 50; ++i) post(FRAME_CMD_SYNC_CONTENT, nullptr);
  PumpPendingMessages();

  EXPECT_EQ(frees_.TimesFreed(request), 1);

  RECT client;
  GetClientRect(main_window, &client);
  // Every request is passed on in its place; the view is resized once, after
  // the last of them, at the end of the queue.
  const ExpectedSequence fifty_syncs(50, PassedOn(FRAME_CMD_SYNC_CONTENT, nullptr));
  const ExpectedSequence moved = {
      {Seen::kMainProc, WM_WINDOWPOSCHANGED},
      {Seen::kMainProc, WM_SIZE, kLParam, 0, SizeParam(client.right, client.bottom)},
      PassedOn(FRAME_CMD_SET_POSITION, request),
  };
  const ExpectedSequence one_resync = {
      ViewSized(client.right + 1, client.bottom + 1),
      ViewSized(client.right, client.bottom),
  };
  EXPECT_TRUE(SequenceIsExactly({Seen::kMainProc, Seen::kViewProc},
                                Joined({fifty_syncs, moved, fifty_syncs, one_resync}),
                                {&kFrameUpkeep, &kPlacementNotices}));

  // Alone, a request is served at once, before the send returns.
  SetClientSize(main_window, 350, 250);
  Recorder().Flush();
  SendCommand(main_window, FRAME_CMD_SYNC_CONTENT, nullptr);
  EXPECT_TRUE(SequenceIsExactly({Seen::kMainProc, Seen::kViewProc}, kSyncServedAt350By250,
                                {&kFrameUpkeep, &kPlacementNotices}));
}

TEST_F(FrameCommandTest, SyncLeavesTheViewOfAMinimisedWindowAlone) {
  const HWND main_window = CreateMainWindow();
  const HWND view = CreateViewWindow(main_window);
  SetClientSize(main_window, 400, 300);
  SendCommand(main_window, FRAME_CMD_SYNC_CONTENT, nullptr);
  ShowWindow(main_window, SW_SHOWNOACTIVATE);
  SendMessageW(main_window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(IsIconic(main_window));
  Recorder().Flush();
  SendCommand(main_window, FRAME_CMD_SYNC_CONTENT, nullptr);
  EXPECT_TRUE(
      SequenceIs({PassedOn(FRAME_CMD_SYNC_CONTENT, nullptr)}, {{Seen::kViewProc, WM_SIZE}}));
  RECT kept;
  GetClientRect(view, &kept);
  EXPECT_EQ(kept.right, 400);
  EXPECT_EQ(kept.bottom, 300);
}

TEST_F(FrameCommandTest, OtherCodesDoNothingAndFreeNothing) {
  const HWND main_window = CreateMainWindow();
  const RECT before = RectOf(main_window);
  const WPARAM codes[] = {0, 4, 0x7FFE, 0xFFFF, 0x100000001ull, static_cast<WPARAM>(-1)};
  std::vector<FramePositionRequest*> requests;
  for (WPARAM code : codes) {
    FramePositionRequest* request = NewPositionRequest(1, 2, 300, 300, 0);
    requests.push_back(request);  // freed at the end, so no two share an address
    Recorder().Flush();
    EXPECT_EQ(SendCommand(main_window, code, request), kMainOwnResult) << "code " << code;
    EXPECT_TRUE(SequenceIs({PassedOn(code, request)})) << "code " << code;
    EXPECT_TRUE(SameRect(RectOf(main_window), before)) << "code " << code;
    ExpectKept(Heap(), request,
               "the sender's block stays the sender's, code " + std::to_string(code));
  }
  ExpectAGenuineRequestFreed(main_window);
  for (FramePositionRequest* request : requests) {
    HeapFree(Heap(), 0, request);
  }
}

TEST_F(FrameCommandTest, RequestsThatAreNotWholeHeapBlocksAreIgnored) {
  const HWND main_window = CreateMainWindow();
  SetWindowTextW(main_window, L"Orvat");
  const RECT before = RectOf(main_window);

  static FramePositionRequest static_request = {1, 2, 300, 300, 0};
  static const wchar_t static_title[] = L"not a block";
  FramePositionRequest stack_request = {1, 2, 300, 300, 0};
  const HANDLE private_heap = HeapCreate(0, 0, 0);
  auto* private_request = static_cast<FramePositionRequest*>(HeapAlloc(private_heap, 0, 64));
  *private_request = {1, 2, 300, 300, 0};
  auto* wide = static_cast<unsigned char*>(HeapAlloc(Heap(), 0, 64));
  std::memset(wide, 0, 64);
  void* short_block = HeapAlloc(Heap(), 0, sizeof(FramePositionRequest) - 1);
  std::memset(short_block, 0, sizeof(FramePositionRequest) - 1);
  FrameTitleRequest* title_not_a_block = NewTitleRequest(static_title);
  auto* unterminated = static_cast<wchar_t*>(HeapAlloc(Heap(), 0, 8));
  std::wmemcpy(unterminated, L"abcd", 4);
  FrameTitleRequest* title_unterminated = NewTitleRequest(unterminated);
  FrameTitleRequest* title_is_itself = NewTitleRequest(nullptr);
  title_is_itself->title = reinterpret_cast<const wchar_t*>(title_is_itself);
  FrameTitleRequest* title_inside_block =
      NewTitleRequest(reinterpret_cast<const wchar_t*>(wide + 16));

  struct Case {
    const char* what;
    WPARAM code;
    const void* lParam;
  };
  const Case cases[] = {
      {"position, null", FRAME_CMD_SET_POSITION, nullptr},
      {"title, null", FRAME_CMD_SET_TITLE, nullptr},
      {"position in static data", FRAME_CMD_SET_POSITION, &static_request},
      {"position on the stack", FRAME_CMD_SET_POSITION, &stack_request},
      {"position in another heap", FRAME_CMD_SET_POSITION, private_request},
      {"position inside a block", FRAME_CMD_SET_POSITION, wide + 16},
      {"position block one byte short", FRAME_CMD_SET_POSITION, short_block},
      {"title text in static data", FRAME_CMD_SET_TITLE, title_not_a_block},
      {"title without its NUL", FRAME_CMD_SET_TITLE, title_unterminated},
      {"title pointing at its own request", FRAME_CMD_SET_TITLE, title_is_itself},
      {"title inside another block", FRAME_CMD_SET_TITLE, title_inside_block},
      {"position, unmapped", FRAME_CMD_SET_POSITION, reinterpret_cast<void*>(0xDEADBEEF0000ull)},
      {"title, unmapped", FRAME_CMD_SET_TITLE, reinterpret_cast<void*>(0xDEADBEEF0000ull)},
  };
  const void* own_blocks[] = {wide,
                              short_block,
                              title_not_a_block,
                              unterminated,
                              title_unterminated,
                              title_is_itself,
                              title_inside_block};
  for (const Case& c : cases) {
    Recorder().Flush();
    EXPECT_EQ(SendCommand(main_window, c.code, c.lParam), kMainOwnResult) << c.what;
    EXPECT_TRUE(SequenceIs({PassedOn(c.code, c.lParam)})) << c.what;
    EXPECT_TRUE(SameRect(RectOf(main_window), before)) << c.what;
    EXPECT_EQ(TitleOf(main_window), L"Orvat") << c.what;
    for (const void* block : own_blocks) {
      ExpectKept(Heap(), block, c.what);
    }
    ExpectKept(private_heap, private_request, c.what);
  }
  ExpectAGenuineRequestFreed(main_window);
  for (const void* block : own_blocks) {
    HeapFree(Heap(), 0, const_cast<void*>(block));
  }
  HeapDestroy(private_heap);
}

// Every block a sender gave up is freed exactly once, whichever thread sent
// or posted it. Counted from what the senders allocated and what the
// controller freed, not from the heap's busy blocks: how many of those a heap
// keeps under load from several threads is the heap's own affair (Wine 10
// caches blocks per thread, Wine 8 does not).
TEST_F(FrameCommandTest, ManyCommandsFromSeveralThreadsLeaveNoBlockBehind) {
  const HWND main_window = CreateMainWindow();
  SetWindowTextW(main_window, L"Orvat 0");
  constexpr int kThreads = 4;
  constexpr int kCommandsPerThread = 2500;
  const std::size_t frees_before = frees_.Freed().size();

  // Each sender's blocks, an address once for each time it was handed out.
  std::vector<std::vector<const void*>> given_up(kThreads);
  std::atomic<int> running{kThreads};
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      std::vector<const void*>& blocks = given_up[t];
      for (int i = 0; i < kCommandsPerThread; ++i) {
        // Alternating codes, half sent and half posted.
        LPARAM lParam;
        WPARAM code;
        if (i % 2 == 0) {
          code = FRAME_CMD_SET_TITLE;
          const std::wstring title = L"Orvat " + std::to_wstring(t * kCommandsPerThread + i % 7);
          wchar_t* text = NewHeapText(title.c_str());
          FrameTitleRequest* request = NewTitleRequest(text);
          blocks.push_back(text);
          blocks.push_back(request);
          lParam = reinterpret_cast<LPARAM>(request);
        } else {
          code = FRAME_CMD_SET_POSITION;
          FramePositionRequest* request =
              NewPositionRequest(i % 50, t * 10, 300 + i % 3, 300, SWP_NOZORDER | SWP_NOACTIVATE);
          blocks.push_back(request);
          lParam = reinterpret_cast<LPARAM>(request);
        }
        if ((i / 2) % 2 == 0) {
          SendMessageW(main_window, WM_FRAME_COMMAND, code, lParam);
        } else {
          PostMessageW(main_window, WM_FRAME_COMMAND, code, lParam);
        }
      }
      --running;
    });
  }
  // Senders wait on this thread's answers, so it pumps until they are done,
  // with no clock of its own: stopping early would leave them waiting for
  // good, and a loaded machine only makes this slower.
  PumpMessagesUntil([&] { return running == 0; }, INFINITE);
  for (std::thread& sender : senders) {
    sender.join();
  }
  PumpPendingMessages();

  std::vector<const void*> allocated;
  for (const std::vector<const void*>& blocks : given_up) {
    allocated.insert(allocated.end(), blocks.begin(), blocks.end());
  }
  std::sort(allocated.begin(), allocated.end());
  const std::vector<const void*> all_frees = frees_.Freed();
  std::vector<const void*> freed(all_frees.begin() + frees_before, all_frees.end());
  std::sort(freed.begin(), freed.end());
  // Each address as often as it was handed out must be among the frees (a
  // block left behind is missing), and no more often (one freed twice).
  std::vector<const void*> freed_of_allocated;
  std::set_intersection(freed.begin(), freed.end(), allocated.begin(), allocated.end(),
                        std::back_inserter(freed_of_allocated));
  const auto frees_of_those_addresses =
      std::count_if(freed.begin(), freed.end(), [&](const void* block) {
        return std::binary_search(allocated.begin(), allocated.end(), block);
      });
  ASSERT_EQ(allocated.size(), static_cast<std::size_t>(kThreads * kCommandsPerThread * 3 / 2));
  EXPECT_TRUE(freed_of_allocated == allocated)
      << "blocks given up " << allocated.size() << ", of them freed " << freed_of_allocated.size();
  EXPECT_EQ(static_cast<std::size_t>(frees_of_those_addresses), allocated.size())
      << "frees of the senders' addresses beyond one each";
}

std::wstring Hex(const void* value) {
  wchar_t text[32];
  swprintf(text, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(value)));
  return text;
}

// What the check of a request block can promise: null, stack, interior, foreign
// and unmapped addresses from another process are ignored, never read past
// their end nor freed. It cannot stop a sender that names a live block of this
// heap from having it used and freed; window messages carry no sender.
TEST_F(FrameCommandTest, AddressesThatAreNoRequestBlocksAreIgnoredWhoeverSendsThem) {
  const HWND main_window = CreateMainWindow(10, 10, 500, 600);
  SetWindowTextW(main_window, L"Orvat");

  // Addresses that mean something here without being request blocks, so the
  // other process can aim at real memory of this one.
  FramePositionRequest stack_request = {900, 900, 10, 10, 0};
  auto* wide = static_cast<unsigned char*>(HeapAlloc(Heap(), 0, 64));
  std::memset(wide, 0, 64);
  FrameTitleRequest* title_not_a_block = NewTitleRequest(L"from static data");
  // One real request, sent once, shows the messages do arrive.
  const FramePositionRequest* genuine =
      NewPositionRequest(33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  std::wstring arguments = Hex(main_window);
  arguments += L" b1:" + Hex(&stack_request) + L" b1:" + Hex(wide + 16) + L" b2:" + Hex(wide + 16);
  arguments += L" b2:" + Hex(title_not_a_block) + L" b2:" + Hex(&stack_request);
  arguments += L" s1:" + Hex(genuine);

  const ChildProcess sender =
      StartProcess(ExecutableFolder() + L"frame_foreign_sender.exe", arguments);
  ASSERT_TRUE(sender);
  const bool ended = PumpMessagesUntil([&] { return sender.Ended(); }, 60000);
  PumpPendingMessages();
  ASSERT_TRUE(ended);
  EXPECT_EQ(sender.ExitCode(), 0u) << "every send was answered";

  EXPECT_TRUE(IsWindow(main_window));
  EXPECT_EQ(TitleOf(main_window), L"Orvat");
  const RECT moved = RectOf(main_window);
  EXPECT_EQ(moved.left, 33);
  EXPECT_EQ(moved.top, 44);
  EXPECT_EQ(frees_.TimesFreed(genuine), 1) << "the genuine request was carried out and freed";
  ExpectKept(Heap(), wide, "a block aimed at from inside");
  ExpectKept(Heap(), title_not_a_block, "a title request whose text is no block");
  EXPECT_TRUE(HeapValidate(Heap(), 0, nullptr)) << "the heap as a whole is sound";
  HeapFree(Heap(), 0, wide);
  HeapFree(Heap(), 0, title_not_a_block);
}

}  // namespace

}  // namespace orvat::test
