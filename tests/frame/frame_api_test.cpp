// The exported table as the Flutter side meets it, in a process where no host
// window has been created: found by name, read by raw offset, called from
// another thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frame/frame_api.h"
#include "frame_controller.h"
#include "frame_state.h"
#include "raw_api_reader.h"

namespace orvat::test {

namespace {

// The names in a module's export directory, read from its loaded image.
std::vector<std::string> ExportedNames(HMODULE module) {
  // A module handle is the address where the image is mapped, and the offsets in its headers count
  // from there. In a loaded image they can be added to the base as they are, with no translation
  // through file sections.
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  std::vector<std::string> names;
  // A module that exports nothing has a zero address here. Going on would read the image's own DOS
  // header as if it were an export directory.
  if (entry.VirtualAddress == 0) {
    return names;
  }
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* name_offsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    names.emplace_back(reinterpret_cast<const char*>(base + name_offsets[i]));
  }
  // A function exported by ordinal alone has no entry in the name list, so the names could look
  // right while it slips through. It does raise the function count, and the two totals then
  // differ.
  EXPECT_EQ(exports->NumberOfFunctions, exports->NumberOfNames) << "exports without a name";
  return names;
}

// Gives null when the executable has no export of that name. The cast goes through a plain
// function pointer because compilers may warn about a direct cast between unlike function types.
FrameApiEntryFn FindExportedEntry() {
  return reinterpret_cast<FrameApiEntryFn>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(nullptr), FRAME_API_EXPORT_NAME)));
}

// The join comes before the return, so work may capture the caller's locals by reference and the
// caller may read the results without a lock.
template <typename Work>
void OnAnotherThread(Work work) {
  std::thread thread(work);
  thread.join();
}

TEST(FrameApi, ExecutableExportsExactlyTheEntryUnderItsPlainName) {
  // Whole lists are compared, so one extra export or a decorated name fails as surely as a missing
  // one.
  EXPECT_EQ(ExportedNames(GetModuleHandleW(nullptr)),
            std::vector<std::string>{"bitsdojo_window_api"});
  const FrameApiEntryFn entry = FindExportedEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry, &bitsdojo_window_api);
}

TEST(FrameApi, EntryReturnsOneUnchangingTableAlsoCapturedAtStartUp) {
  const FrameApiEntryFn entry = FindExportedEntry();
  ASSERT_NE(entry, nullptr);
  const FrameApiTable* first = entry();
  ASSERT_NE(first, nullptr);
  RawFrameApi before;
  // The contents are copied out before the second call. Comparing addresses alone would miss a
  // table that was rewritten in place.
  ReadFrameApiByOffsets(first, &before);
  const FrameApiTable* second = entry();
  EXPECT_EQ(second, first);
  EXPECT_EQ(SavedFrameApiTable(), first) << "static initialisation keeps the same address";
  RawFrameApi after;
  ReadFrameApiByOffsets(second, &after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0)
      << "the tables behind it are unchanged";
}

TEST(FrameApi, EntriesAtTheirOffsetsAreTheDocumentedFunctions) {
  RawFrameApi api;
  ReadFrameApiByOffsets(FindExportedEntry()(), &api);
  // Two entries of the same type could change places and still compile; comparing each address
  // with the linked function catches that.
  EXPECT_EQ(api.is_started, &frame_is_started);
  EXPECT_EQ(api.get_main_window, &frame_get_main_window);
  EXPECT_EQ(api.set_show_permitted, &frame_set_show_permitted);
  EXPECT_EQ(api.set_min_size, &frame_set_min_size);
  EXPECT_EQ(api.set_max_size, &frame_set_max_size);
  EXPECT_EQ(api.set_maximized_inset, &frame_set_maximized_inset);
  EXPECT_EQ(api.has_dpi_api, &frame_has_dpi_api);
  EXPECT_EQ(api.drag_app_window, &frame_drag_app_window);
}

TEST(FrameApi, StartedWithDpiApiBeforeTheEntryPoint) {
  RawFrameApi api;
  ReadFrameApiByOffsets(FindExportedEntry()(), &api);
  // Neither 0 nor 1, so the checks below cannot pass on the starting value.
  FrameBool started = 0xAA;
  FrameBool has_dpi_api = 0xAA;
  OnAnotherThread([&] {
    started = api.is_started();
    has_dpi_api = api.has_dpi_api();
  });
  EXPECT_EQ(started, 1);
  EXPECT_EQ(has_dpi_api, 1) << "this user32 exports GetDpiForWindow";
  // Nothing in this test looks up the DPI function or installs the hook, so both must already be
  // in place when it runs.
  EXPECT_NE(frameState.getDpiForWindow, &DefaultDpiForWindow);
  EXPECT_NE(frameState.creationHook, nullptr);
  EXPECT_EQ(DefaultDpiForWindow(nullptr), 96u);
}

// Nothing reads these two: they are kept as given, for the Flutter side.
// What the size limits do is the window's answer (frame_limits_test.cpp).
TEST(FrameApi, ShowPermissionAndInsetAreKeptUnchangedFromAnyThread) {
  RawFrameApi api;
  ReadFrameApiByOffsets(FindExportedEntry()(), &api);
  // 0xFF shows how the byte is widened: it must arrive as 255, where sign extension would give -1.
  const FrameBool permissions[] = {1, 0, 0xFF};
  for (FrameBool permitted : permissions) {
    OnAnotherThread([&] { api.set_show_permitted(permitted); });
    EXPECT_EQ(frameState.showPermitted.load(), static_cast<int32_t>(permitted))
        << "widened without sign";
  }
  const int32_t insets[] = {-7, 0, 12};
  for (int32_t inset : insets) {
    OnAnotherThread([&] { api.set_maximized_inset(inset); });
    EXPECT_EQ(frameState.maximizedInset.load(), inset);
  }
}

// A hook procedure receives no context pointer, so the count has to live outside the test.
int system_commands_sent = 0;

LRESULT CALLBACK CountSystemCommands(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && reinterpret_cast<const CWPSTRUCT*>(lParam)->message == WM_SYSCOMMAND) {
    ++system_commands_sent;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(FrameApi, WithoutMainWindowNothingIsKnownAndDragDoesNothing) {
  RawFrameApi api;
  ReadFrameApiByOffsets(FindExportedEntry()(), &api);
  // Starts as a non-null value so that the null checked below can only have come from the call.
  FrameWindowHandle main_window = reinterpret_cast<FrameWindowHandle>(1);
  OnAnotherThread([&] { main_window = api.get_main_window(); });
  EXPECT_EQ(main_window, nullptr);

  // A window of this thread holds the capture; a drag that did anything
  // would release it and send a system command.
  HWND holder = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(holder, nullptr);
  SetCapture(holder);
  // No module is needed because the procedure is in this process and the hook covers this thread
  // alone.
  HHOOK spy = SetWindowsHookExW(WH_CALLWNDPROC, CountSystemCommands, nullptr, GetCurrentThreadId());
  EXPECT_EQ(api.drag_app_window(), 0);
  FrameBool from_other_thread = 0xAA;
  // Mouse capture belongs to a thread, so only the call above could have taken it from the holder;
  // this one checks the answer given to a thread that owns no window.
  OnAnotherThread([&] { from_other_thread = api.drag_app_window(); });
  EXPECT_EQ(from_other_thread, 0);
  UnhookWindowsHookEx(spy);
  EXPECT_EQ(GetCapture(), holder);
  EXPECT_EQ(system_commands_sent, 0);
  ReleaseCapture();
  DestroyWindow(holder);
}

}  // namespace

}  // namespace orvat::test
