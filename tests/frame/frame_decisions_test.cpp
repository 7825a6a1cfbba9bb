// The controller's decisions, free of windows: centring, limit scaling, the
// move/size loop flags, class-name matching and the reading of a command.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>

#include "frame_command_decode.h"
#include "process_heap_block.h"
#include "size_limits.h"
#include "size_move_state.h"
#include "window_centring.h"
#include "window_class_match.h"

namespace orvat::test {

namespace {

// The leftover space is halved with C++ integer division, which cuts toward zero, and the area's
// left or top is added. A 1003-wide window in a 1000-wide area leaves -3, and -3 / 2 gives -1;
// rounding down, as a right shift does, would give -2 and fail here.
TEST(CentreInWorkArea, CentresAndCutsHalvesTowardZero) {
  struct Case {
    const char* what;
    WorkArea area;
    int32_t width, height;
    WindowOrigin expected;
  };
  // Areas are left, top, right, bottom in screen coordinates, so origins may be negative. For the
  // monitor left of the primary, (1920 - 1000) / 2 = 460 is counted from -1920 and gives -1460.
  // Under the top task bar, (994 - 600) / 2 = 197 plus the top of 30 gives 227.
  const Case cases[] = {
      {"1920x1040 work area, 1000x700 window", {0, 0, 1920, 1040}, 1000, 700, {460, 170}},
      {"odd remainder", {0, 0, 1001, 1001}, 500, 500, {250, 250}},
      {"wider than the area: left of it by half the excess",
       {0, 0, 1000, 1000},
       1003,
       1001,
       {-1, 0}},
      {"much larger on both axes", {0, 0, 1000, 800}, 1101, 1201, {-50, -200}},
      {"monitor left of the primary", {-1920, 0, 0, 1040}, 1000, 700, {-1460, 170}},
      {"work area below a top task bar", {1920, 30, 3200, 1024}, 500, 600, {2310, 227}},
      {"odd excess on a negative monitor", {-1920, -1080, 0, 0}, 2001, 1081, {-1960, -1080}},
      {"empty window", {0, 0, 1024, 768}, 0, 0, {512, 384}},
  };
  for (const Case& c : cases) {
    const WindowOrigin origin = CentreInWorkArea(c.area, c.width, c.height);
    EXPECT_EQ(origin.x, c.expected.x) << c.what;
    EXPECT_EQ(origin.y, c.expected.y) << c.what;
  }
}

// A limit is a pair: one zero component switches off the whole pair. The test is for non-zero
// rather than positive, so -10 x -20 counts as set.
TEST(SizeLimits, InForceOnlyWithBothComponentsNonZero) {
  struct Case {
    int32_t width, height;
    bool in_force;
  };
  const Case cases[] = {
      {400, 300, true}, {800, 0, false},  {0, 600, false},
      {0, 0, false},    {-10, -20, true}, {-1, 1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeLimitInForce(c.width, c.height), c.in_force) << c.width << " x " << c.height;
  }
}

// A DPI change asks for a resync at once in either state, but it is remembered only inside the
// loop. The exit then asks for a second resync and clears both flags, while an exit without a DPI
// change asks for none.
TEST(SizeMoveState, FollowsTheLoopAndResyncsWhenItShould) {
  constexpr SizeMoveFlags kIdle = {0, 0};
  constexpr SizeMoveFlags kInLoop = {1, 0};
  constexpr SizeMoveFlags kInLoopDpiChanged = {1, 1};
  struct Case {
    const char* what;
    SizeMoveFlags from;
    SizeMoveEvent event;
    bool resync;
    SizeMoveFlags to;
  };
  // The rows cover the three states that the transitions lead to. The fourth combination, a
  // remembered DPI change outside the loop, is not a result of any row.
  const Case cases[] = {
      {"idle, enter", kIdle, SizeMoveEvent::kEnterSizeMove, false, kInLoop},
      {"idle, DPI change", kIdle, SizeMoveEvent::kDpiChanged, true, kIdle},
      {"idle, stray exit", kIdle, SizeMoveEvent::kExitSizeMove, false, kIdle},
      {"in loop, DPI change", kInLoop, SizeMoveEvent::kDpiChanged, true, kInLoopDpiChanged},
      {"in loop, exit", kInLoop, SizeMoveEvent::kExitSizeMove, false, kIdle},
      {"in loop, enter again", kInLoop, SizeMoveEvent::kEnterSizeMove, false, kInLoop},
      {"DPI changed, another DPI change", kInLoopDpiChanged, SizeMoveEvent::kDpiChanged, true,
       kInLoopDpiChanged},
      {"DPI changed, exit", kInLoopDpiChanged, SizeMoveEvent::kExitSizeMove, true, kIdle},
  };
  for (const Case& c : cases) {
    const SizeMoveStep step = NextSizeMoveStep(c.from, c.event);
    // The step carries the answer and the next state side by side; the starting flags are const
    // and stay as they were.
    EXPECT_EQ(step.resync_view, c.resync) << c.what;
    EXPECT_EQ(step.next.inSizeMove, c.to.inSizeMove) << c.what;
    EXPECT_EQ(step.next.dpiChangedInSizeMove, c.to.dpiChangedInSizeMove) << c.what;
  }
}

// The match is case-sensitive and covers the full length. Names one unit short or long, or with
// the class name repeated, catch a comparison that stops at the end of the shorter string.
TEST(ClassifyWindowClass, MatchesOnlyTheExactNames) {
  struct Case {
    const wchar_t* class_name;
    CapturedWindow expected;
  };
  const Case cases[] = {
      {L"FLUTTER_RUNNER_WIN32_WINDOW", CapturedWindow::kMainWindow},
      {L"FLUTTERVIEW", CapturedWindow::kContentView},
      {L"flutter_runner_win32_window", CapturedWindow::kNone},
      {L"FLUTTER_RUNNER_WIN32_WINDOw", CapturedWindow::kNone},
      {L"FlutterView", CapturedWindow::kNone},
      {L"FLUTTER_RUNNER_WIN32_WINDO", CapturedWindow::kNone},
      {L"FLUTTER_RUNNER_WIN32_WINDOWS", CapturedWindow::kNone},
      {L"FLUTTERVIE", CapturedWindow::kNone},
      {L"FLUTTERVIEW ", CapturedWindow::kNone},
      {L"FLUTTERVIEWFLUTTERVIEW", CapturedWindow::kNone},
      {L"", CapturedWindow::kNone},
      {L"IME", CapturedWindow::kNone},
      // An atom in place of a name: not a pointer, must not be read.
      {reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(0xC022)), CapturedWindow::kNone},
      {reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(0xFFFF)), CapturedWindow::kNone},
  };
  for (const Case& c : cases) {
    // The row's index is printed instead of its name, because printing the name would read through
    // the atom values as if they were pointers. The subtraction works because c is a reference
    // into the array.
    EXPECT_EQ(ClassifyWindowClass(c.class_name), c.expected) << "class #" << (&c - cases);
  }
}

// Blocks of a pretend heap: real memory, with the sizes the heap would report.
struct FakeHeap {
  // Keyed by the start of a block, so a lookup with an address further inside finds nothing.
  std::map<const void*, std::size_t> blocks;
};
// The lookup function takes just an address, so it reaches the current test's heap through this
// pointer. It is null outside SetUp and TearDown, and FakeBlockSize must not be called then.
FakeHeap* fake_heap = nullptr;

std::optional<std::size_t> FakeBlockSize(const void* address) {
  const auto found = fake_heap->blocks.find(address);
  if (found == fake_heap->blocks.end()) {
    // No value means "not a block", which stays distinct from a block of some size, however small.
    return std::nullopt;
  }
  return found->second;
}

// GoogleTest builds a new fixture object for each test, so heap_ starts empty. TearDown drops the
// global pointer before that object is destroyed, which keeps it from dangling.
class DecodeFrameCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { fake_heap = &heap_; }
  void TearDown() override { fake_heap = nullptr; }

  // A block of `size` bytes in the pretend heap, starting at `address`.
  const void* Block(const void* address, std::size_t size) {
    // Registering the same address again replaces the size.
    heap_.blocks[address] = size;
    return address;
  }
  DecodedFrameCommand Decode(WPARAM code, const void* lParam) {
    // The pointer travels as an LPARAM, as it would in a window message, and the fake lookup
    // stands in for the process heap.
    return DecodeFrameCommand(code, reinterpret_cast<LPARAM>(lParam), FakeBlockSize);
  }

  FakeHeap heap_;
};

// The block must start exactly at lParam and hold at least 20 bytes: 19 is refused, and a larger
// block is accepted.
TEST_F(DecodeFrameCommandTest, PositionNeedsAWholeRequestBlock) {
  // With 16-byte alignment, memory + 16 is as well aligned as a block start. That row can
  // therefore be refused only because no block begins there.
  alignas(16) static unsigned char memory[64];
  struct Case {
    const char* what;
    std::size_t block_size;  // 0: not a block at all
    const void* lParam;
    FrameCommandAction expected;
  };
  const Case cases[] = {
      {"a 20-byte block", 20, memory, FrameCommandAction::kSetPosition},
      {"a larger block", 64, memory, FrameCommandAction::kSetPosition},
      {"one byte short", 19, memory, FrameCommandAction::kIgnore},
      {"not a heap block", 0, memory, FrameCommandAction::kIgnore},
      {"inside a block", 64, memory + 16, FrameCommandAction::kIgnore},
      {"null", 64, nullptr, FrameCommandAction::kIgnore},
  };
  for (const Case& c : cases) {
    // Without this, the block of an earlier row would still be registered and "not a heap block"
    // would find it.
    heap_.blocks.clear();
    if (c.block_size != 0) {
      Block(memory, c.block_size);
    }
    const DecodedFrameCommand command = Decode(FRAME_CMD_SET_POSITION, c.lParam);
    EXPECT_EQ(command.action, c.expected) << c.what;
    if (c.expected == FrameCommandAction::kSetPosition) {
      // The decoder hands back the caller's own pointer, not a copy of the request.
      EXPECT_EQ(command.position, c.lParam) << c.what;
    }
  }
}

// Two blocks are checked: the request, which must hold a pointer (8 bytes here), and the title it
// points to, whose NUL must lie wholly inside its block.
TEST_F(DecodeFrameCommandTest, TitleNeedsItsOwnTerminatedBlock) {
  alignas(16) static FrameTitleRequest request;
  alignas(16) static wchar_t text[8];
  struct Case {
    const char* what;
    std::size_t request_size;  // 0: not a block
    const void* title;
    std::size_t title_size;  // 0: not a block
    const wchar_t* content;  // copied in; the rest of the memory is 0xFFFF
    bool terminated;         // whether a NUL follows the content in memory
    FrameCommandAction expected;
  };
  // Sizes are in bytes and a wchar_t takes two. "1234567" plus its NUL fills 16 bytes exactly.
  // "12345" takes 10, so in a 10-byte block the NUL sits just outside. "1234" takes 8, so a 9-byte
  // block holds one half of the NUL.
  const Case cases[] = {
      {"well formed", 8, text, 16, L"Orvat", true, FrameCommandAction::kSetTitle},
      {"NUL in the last unit", 8, text, 16, L"1234567", true, FrameCommandAction::kSetTitle},
      {"empty title", 8, text, 2, L"", true, FrameCommandAction::kSetTitle},
      {"NUL just past the block", 8, text, 10, L"12345", true, FrameCommandAction::kIgnore},
      {"NUL across the block's odd end", 8, text, 9, L"1234", true, FrameCommandAction::kIgnore},
      {"no NUL at all", 8, text, 16, L"12345678", false, FrameCommandAction::kIgnore},
      {"request block too small", 7, text, 16, L"Orvat", true, FrameCommandAction::kIgnore},
      {"request not a block", 0, text, 16, L"Orvat", true, FrameCommandAction::kIgnore},
      {"title not a block", 8, text, 0, L"Orvat", true, FrameCommandAction::kIgnore},
      {"title inside a block", 8, text + 1, 0, L"Orvat", true, FrameCommandAction::kIgnore},
      {"null title", 8, nullptr, 16, L"Orvat", true, FrameCommandAction::kIgnore},
      // Its own address ends in zero bytes: without a check it would pass as a
      // title and be freed twice.
      {"title is the request itself", 8, &request, 0, L"", false, FrameCommandAction::kIgnore},
  };
  for (const Case& c : cases) {
    heap_.blocks.clear();
    // Wipes the text and terminator of the previous row, so a NUL can come only from the row
    // itself.
    std::memset(text, 0xFF, sizeof(text));
    std::memcpy(text, c.content, std::wcslen(c.content) * sizeof(wchar_t));
    // The eight-unit row must leave this false: its content fills the array, and a terminator
    // would be written past the end.
    if (c.terminated) {
      text[std::wcslen(c.content)] = L'\0';
    }
    request.title = static_cast<const wchar_t*>(c.title);
    // In the row where the title is the request itself, this is the one block registered, and a
    // lookup of either pointer finds it. Being a block is thus not enough for a title.
    if (c.request_size != 0) {
      Block(&request, c.request_size);
    }
    if (c.title_size != 0) {
      Block(text, c.title_size);
    }
    const DecodedFrameCommand command = Decode(FRAME_CMD_SET_TITLE, &request);
    EXPECT_EQ(command.action, c.expected) << c.what;
    if (c.expected == FrameCommandAction::kSetTitle) {
      EXPECT_EQ(command.title_request, &request) << c.what;
      EXPECT_EQ(command.title, text) << c.what;
    }
  }
  // Kept apart from the table, whose rows all pass the address of the request.
  EXPECT_EQ(Decode(FRAME_CMD_SET_TITLE, nullptr).action, FrameCommandAction::kIgnore)
      << "null request";
}

// lParam is a real 64-byte block in the ignored rows, so the refusal comes from the code alone.
// The sync command accepts null and an address inside a block.
TEST_F(DecodeFrameCommandTest, CodesOtherThanTheThreeAreIgnored) {
  alignas(16) static unsigned char memory[64];
  Block(memory, sizeof(memory));
  struct Case {
    WPARAM code;
    const void* lParam;
    FrameCommandAction expected;
  };
  // 0x100000001 would turn into 1 if the code were cut to 32 bits before the comparison.
  const Case cases[] = {
      {FRAME_CMD_SYNC_CONTENT, nullptr, FrameCommandAction::kSyncContent},
      {FRAME_CMD_SYNC_CONTENT, memory + 3, FrameCommandAction::kSyncContent},  // lParam unused
      {0, memory, FrameCommandAction::kIgnore},
      {4, memory, FrameCommandAction::kIgnore},
      {0xFFFF, memory, FrameCommandAction::kIgnore},
      {0x100000001ull, memory, FrameCommandAction::kIgnore},  // compared as a whole
      {static_cast<WPARAM>(-1), memory, FrameCommandAction::kIgnore},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.code, c.lParam).action, c.expected) << "code " << c.code;
  }
}

TEST(ReadablePrivateMemory, OnlyCommittedReadableMemoryOfTheProcessCounts) {
  struct Case {
    const char* name;
    DWORD state;
    DWORD type;
    DWORD protect;
    bool readable;
  };
  // PAGE_GUARD is a modifier bit on top of an otherwise readable protection, so looking at the
  // base protection alone would accept the guard page.
  const Case cases[] = {
      {"heap memory", MEM_COMMIT, MEM_PRIVATE, PAGE_READWRITE, true},
      {"read-only", MEM_COMMIT, MEM_PRIVATE, PAGE_READONLY, true},
      {"executable and readable", MEM_COMMIT, MEM_PRIVATE, PAGE_EXECUTE_READWRITE, true},
      {"guard page", MEM_COMMIT, MEM_PRIVATE, PAGE_READWRITE | PAGE_GUARD, false},
      {"no access", MEM_COMMIT, MEM_PRIVATE, PAGE_NOACCESS, false},
      {"execute only", MEM_COMMIT, MEM_PRIVATE, PAGE_EXECUTE, false},
      {"reserved", MEM_RESERVE, MEM_PRIVATE, 0, false},
      {"free", MEM_FREE, 0, PAGE_NOACCESS, false},
      {"an image", MEM_COMMIT, MEM_IMAGE, PAGE_READONLY, false},
      {"a mapped file", MEM_COMMIT, MEM_MAPPED, PAGE_READWRITE, false},
  };
  for (const Case& c : cases) {
    // The predicate gets by with these three fields; base address and size stay zero.
    MEMORY_BASIC_INFORMATION region = {};
    region.State = c.state;
    region.Type = c.type;
    region.Protect = c.protect;
    EXPECT_EQ(IsReadablePrivateRegion(region), c.readable) << c.name;
  }

  // And the walk over real memory, across the end of a region.
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const SIZE_T page = system.dwPageSize;
  // Reserving both pages and committing the first fixes what follows the boundary: no other
  // allocation can land in the second page and make it readable.
  auto* pages =
      static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(pages, nullptr);
  ASSERT_NE(VirtualAlloc(pages, page, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_TRUE(IsReadablePrivateMemory(pages, page));
  // The range ends on the last committed byte; one more byte, in the next check, crosses into the
  // reserved page.
  EXPECT_TRUE(IsReadablePrivateMemory(pages + page - 16, 16));
  EXPECT_FALSE(IsReadablePrivateMemory(pages + page - 16, 17)) << "one byte into the reserved page";
  EXPECT_FALSE(IsReadablePrivateMemory(pages + page, 1));
  EXPECT_FALSE(IsReadablePrivateMemory(reinterpret_cast<void*>(16), 1));
  // The start is 5 below the top of the address space, so adding 8 wraps round to 3. An end
  // computed without an overflow check would look lower than the start.
  EXPECT_FALSE(IsReadablePrivateMemory(reinterpret_cast<void*>(~uintptr_t{0} - 4), 8)) << "wraps";
  // MEM_RELEASE requires a size of 0 and the base address of the reservation, and frees both
  // pages.
  VirtualFree(pages, 0, MEM_RELEASE);
  EXPECT_FALSE(ProcessHeapBlockSize(pages + 16).has_value()) << "released memory is no block";
}

}  // namespace

}  // namespace orvat::test
