/*
 * Registers two window classes whose procedures log each message before acting on it and keep a
 * few values from it for the test to read back. Those values are plain globals with no lock,
 * written on the thread that owns the window, so read them there. SetUp registers the classes,
 * resets the controller and flushes the log before a test makes windows, and TearDown destroys
 * what Track noted. The other helpers size a window, look for the controller's subclass procedures
 * and end a move loop from a second thread.
 */
#include "test_windows.h"

#include <commctrl.h>

#include "frame/frame_command.h"
#include "frame_controller.h"
#include "frame_state.h"
#include "window_class_match.h"

namespace orvat::test {

int host_window_object = 0;

namespace {

NcCreateSnapshot last_nc_create;
SIZE last_create_size;
HWND capture_at_system_command = nullptr;
std::vector<BYTE> structure_seen_by_view;

void KeepStructure(const void* structure, size_t size) {
  const auto* bytes = static_cast<const BYTE*>(structure);
  // Copied because the pointer is only good while the message is being handled.
  structure_seen_by_view.assign(bytes, bytes + size);
}

LRESULT CALLBACK MainOwnProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Recorder().Record(Seen::kMainProc, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      // Taken at the moment of WM_NCCREATE, so it shows what was already in place before the
      // window's own procedure ran. The break leads to DefWindowProcW, whose result lets creation
      // go on.
      last_nc_create = {true, GetPropW(window, L"BitsDojoWindow"),
                        GetWindowLongPtrW(window, GWL_STYLE), frameState.mainWindow.load()};
      break;
    case WM_CREATE: {
      const CREATESTRUCTW& create = *reinterpret_cast<const CREATESTRUCTW*>(lParam);
      last_create_size = {create.cx, create.cy};
      break;
    }
    case WM_DPICHANGED: {
      // As the host does: take the rectangle the system suggests.
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SYSCOMMAND:
      // Read before DefWindowProcW, which runs the move loop inside this call and takes the
      // capture itself. GetCapture sees only the calling thread's capture.
      capture_at_system_command = GetCapture();
      break;
    case WM_FRAME_COMMAND:
      return kMainOwnResult;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ViewOwnProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Recorder().Record(Seen::kViewProc, message, wParam, lParam);
  switch (message) {
    case WM_GETMINMAXINFO:
      KeepStructure(reinterpret_cast<const void*>(lParam), sizeof(MINMAXINFO));
      break;
    case WM_DPICHANGED:
      KeepStructure(reinterpret_cast<const void*>(lParam), sizeof(RECT));
      break;
    case kViewEchoMessage:
      return kViewEchoResult;
    // As a real view may: the pointer is its own while the button is down.
    case WM_LBUTTONDOWN:
      SetCapture(window);
      return 0;
    case WM_LBUTTONUP:
      // A release without a press must not take the capture from another window.
      if (GetCapture() == window) ReleaseCapture();
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClassWithProc(const wchar_t* name, WNDPROC proc) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = name;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&window_class);
}

void RegisterStandInClasses() {
  // The static initialiser runs once per process, so later tests reuse the classes instead of
  // registering the names again.
  static const bool registered = [] {
    RegisterClassWithProc(kMainWindowClassName, MainOwnProc);
    RegisterClassWithProc(kContentViewClassName, ViewOwnProc);
    return true;
  }();
  (void)registered;
}

}  // namespace

NcCreateSnapshot& LastNcCreate() { return last_nc_create; }

SIZE LastCreateSize() { return last_create_size; }

HWND CaptureAtSystemCommand() { return capture_at_system_command; }

std::vector<BYTE> LastStructureSeenByView() { return structure_seen_by_view; }

void ResetFrameController() {
  frameState.Reset();
  CaptureFrameApiTable();
  FrameControllerStartup();
}

void FrameWindowTest::SetUp() {
  RegisterStandInClasses();
  ResetFrameController();
  last_nc_create = {};
  capture_at_system_command = nullptr;
  // The default main window spans x from 10 to 510, so the pointer starts just to its right.
  SetCursorPos(512, 384);
  Recorder().Flush();
}

void FrameWindowTest::TearDown() {
  // Newest first, so a view goes before the parent made ahead of it. IsWindow skips windows
  // already gone, such as children destroyed with their parent.
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if (IsWindow(*it)) {
      DestroyWindow(*it);
    }
  }
  // Comes after the windows are destroyed, since a class with a live window can't be unregistered.
  for (const wchar_t* name : extra_classes_) {
    UnregisterClassW(name, GetModuleHandleW(nullptr));
  }
  PumpPendingMessages();
  Recorder().Flush();
}

HWND FrameWindowTest::Track(HWND window) {
  if (window != nullptr) {
    windows_.push_back(window);
  }
  return window;
}

HWND FrameWindowTest::CreateMainWindow(int x, int y, int width, int height, void* param,
                                       const wchar_t* class_name) {
  return Track(CreateWindowExW(0, class_name ? class_name : kMainWindowClassName, L"Orvat",
                               WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr, nullptr,
                               GetModuleHandleW(nullptr), param));
}

HWND FrameWindowTest::CreateViewWindow(HWND parent, void* param, const wchar_t* class_name) {
  // Windows refuses to create a WS_CHILD window without a parent.
  const DWORD style = parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_POPUP;
  return Track(CreateWindowExW(0, class_name ? class_name : kContentViewClassName, L"", style, 0, 0,
                               10, 10, parent, nullptr, GetModuleHandleW(nullptr), param));
}

HWND FrameWindowTest::CreateWindowOfClass(const wchar_t* class_name, void* param) {
  return Track(CreateWindowExW(0, class_name, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                               nullptr, GetModuleHandleW(nullptr), param));
}

void FrameWindowTest::RegisterExtraClass(const wchar_t* class_name) {
  RegisterClassWithProc(class_name, MainOwnProc);
  // Only the pointer is kept, so the name must outlive TearDown.
  extra_classes_.push_back(class_name);
}

void SetClientSize(HWND window, int width, int height) {
  RECT frame = {0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  // With borders of 8 on each side, a client width of 400 gives left -8 and right 408, hence a
  // window width of 416.
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

using GetWindowSubclassFn = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR*);

// Not in the import library: comctl32 may export it by ordinal only.
GetWindowSubclassFn LoadGetWindowSubclass() {
  constexpr WORD kGetWindowSubclassOrdinal = 411;
  const HMODULE comctl32 = GetModuleHandleW(L"comctl32.dll");
  FARPROC found = GetProcAddress(comctl32, "GetWindowSubclass");
  if (found == nullptr) {
    // The ordinal travels in the low word of the name pointer.
    found = GetProcAddress(comctl32, MAKEINTRESOURCEA(kGetWindowSubclassOrdinal));
  }
  return reinterpret_cast<GetWindowSubclassFn>(reinterpret_cast<void (*)()>(found));
}

bool HasSubclass(HWND window, SUBCLASSPROC procedure) {
  static const GetWindowSubclassFn get_window_subclass = LoadGetWindowSubclass();
  // Starts at 99 so that a 0 afterwards can only have come from the call.
  DWORD_PTR ref_data = 99;
  return get_window_subclass(window, procedure, kFrameSubclassId, &ref_data) && ref_data == 0;
}

}  // namespace

MoveLoopEnder::MoveLoopEnder(HWND window, DWORD ui_thread)
    : thread_([this, window, ui_thread] {
        while (!stop_) {
          if (InMoveLoop(ui_thread)) {
            // Set before the post, so the flag is already true when the loop ends and the test
            // reads it.
            saw_loop_ = true;
            PostMessageW(window, WM_LBUTTONUP, 0, 0);
            return;
          }
          Sleep(2);
        }
      }) {}

MoveLoopEnder::~MoveLoopEnder() {
  stop_ = true;
  // The thread uses this object's members, and destroying a joinable std::thread would terminate
  // the process.
  thread_.join();
}

bool HasMainProcedure(HWND window) { return HasSubclass(window, FrameMainWindowProc); }

bool HasViewProcedure(HWND window) { return HasSubclass(window, FrameContentViewProc); }

}  // namespace orvat::test
