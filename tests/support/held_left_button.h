// The left mouse button held down, as by a user who drags the window, for
// tests that run the system's move loop: a drag runs while the button is
// down. Wine 10's loop ends at the first message it takes when the button is
// up; Wine 8's waits for a button-up either way.
#ifndef ORVAT_TESTS_SUPPORT_HELD_LEFT_BUTTON_H_
#define ORVAT_TESTS_SUPPORT_HELD_LEFT_BUTTON_H_

#include <windows.h>

namespace orvat::test {

// Presses at `at` on the screen, by default its bottom-right corner, away
// from the tests' windows, so that the press itself reaches none of them;
// lets go when it goes. The session has one pointer: only tests that take
// turns with it (POINTER) use this.
class HeldLeftButton {
 public:
  HeldLeftButton()
      : HeldLeftButton({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1}) {}
  explicit HeldLeftButton(POINT at) {
    SetCursorPos(at.x, at.y);
    Send(MOUSEEVENTF_LEFTDOWN);
  }
  ~HeldLeftButton() { Send(MOUSEEVENTF_LEFTUP); }
  HeldLeftButton(const HeldLeftButton&) = delete;
  HeldLeftButton& operator=(const HeldLeftButton&) = delete;

  static bool Down() { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }

 private:
  static void Send(DWORD flags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
  }
};

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_HELD_LEFT_BUTTON_H_
