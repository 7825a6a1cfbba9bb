// Stand-ins for the host's two windows (same class names, procedures that log
// what reaches them), and a fresh frame controller for every test.
#ifndef ORVAT_TESTS_FRAME_TEST_WINDOWS_H_
#define ORVAT_TESTS_FRAME_TEST_WINDOWS_H_

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "message_pump.h"
#include "message_recorder.h"
#include "orvat_move_loop.h"

namespace orvat::test {

// Answers of the stand-in procedures, to see results travel back unchanged.
constexpr LRESULT kMainOwnResult = 0x5A;  // main window, for WM_FRAME_COMMAND
constexpr UINT kViewEchoMessage = WM_APP + 7;
constexpr LRESULT kViewEchoResult = 0x7A11;

// The creation parameter the host passes (its window object); any non-null value.
extern int host_window_object;

// What the main window's own procedure found when WM_NCCREATE reached it.
struct NcCreateSnapshot {
  bool seen = false;
  HANDLE frame_property = nullptr;
  LONG_PTR style = 0;
  HWND captured_main_window = nullptr;
};
NcCreateSnapshot& LastNcCreate();

// The size in the CREATESTRUCTW that the main window's own WM_CREATE carried.
SIZE LastCreateSize();

// Which window of the main window's thread held the mouse capture when the
// last WM_SYSCOMMAND reached the main window's own procedure.
HWND CaptureAtSystemCommand();

// The bytes of the structure that the last WM_GETMINMAXINFO or WM_DPICHANGED
// to reach the view's own procedure pointed at. The system may hand a
// procedure a copy of a message's structure (Wine 10 does for
// WM_GETMINMAXINFO), so what arrives is compared by content, not address.
std::vector<BYTE> LastStructureSeenByView();

// Puts the controller back to its state after static initialisation: no
// windows known, no limits, flags clear, the creation hook installed afresh.
void ResetFrameController();

class FrameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A window of the host's top-level class, hidden, WS_OVERLAPPEDWINDOW.
  HWND CreateMainWindow(int x = 10, int y = 10, int width = 500, int height = 600,
                        void* param = &host_window_object, const wchar_t* class_name = nullptr);
  // A window of the engine's view class, a child of `parent` (a pop-up without
  // one). It takes the mouse capture on a press, as a real view may.
  HWND CreateViewWindow(HWND parent, void* param = &host_window_object,
                        const wchar_t* class_name = nullptr);
  // A window of any other class, with the stand-in main procedure.
  HWND CreateWindowOfClass(const wchar_t* class_name, void* param = &host_window_object);
  // Registers a class with the stand-in main procedure (unregistered at the end).
  void RegisterExtraClass(const wchar_t* class_name);

 private:
  HWND Track(HWND window);
  std::vector<HWND> windows_;
  std::vector<const wchar_t*> extra_classes_;
};

// Resizes `window` so that its client area is width x height.
void SetClientSize(HWND window, int width, int height);

// True when `window` carries the controller's procedure with identifier 1 and
// reference data 0.
bool HasMainProcedure(HWND window);
bool HasViewProcedure(HWND window);

// Whether the system's move or size loop runs on a thread.
using orvat::standin::app::InMoveLoop;

// Lets go of the mouse button once the system's move loop runs on
// `ui_thread`, from a thread of its own, as the user would. It watches until
// it has done so or is destroyed, with no clock of its own: a loop that
// starts late is still ended, and one that never ran shows as !saw_loop().
class MoveLoopEnder {
 public:
  MoveLoopEnder(HWND window, DWORD ui_thread);
  ~MoveLoopEnder();
  MoveLoopEnder(const MoveLoopEnder&) = delete;
  MoveLoopEnder& operator=(const MoveLoopEnder&) = delete;

  bool saw_loop() const { return saw_loop_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> saw_loop_{false};
  std::thread thread_;
};

}  // namespace orvat::test

#endif  // ORVAT_TESTS_FRAME_TEST_WINDOWS_H_
