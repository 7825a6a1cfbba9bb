// Another process on the desktop that sends the main window its private
// command message with whatever lParam it likes.
//   frame_foreign_sender <window> [--message=<name>] [<p|s|b><code>:<lParam> ...]
// Numbers are hexadecimal; p posts, s sends, b does both. Garbage values of
// its own (null, small numbers, unmapped and shared-page addresses) follow,
// each posted and sent. With --message, the deliveries are of the window
// message registered under <name> instead (or, for #<number>, the message of
// that number), with the given wParam and lParam, and no garbage follows.
// Exits 0 when every send was answered.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "frame/frame_command.h"

namespace orvat::test {

namespace {

struct Delivery {
  bool post;
  bool send;
  WPARAM code;
  LPARAM lParam;
};

// Addresses no process's default heap hands out: unmapped, kernel space, the
// page every process shares, and values that are not addresses at all.
constexpr ULONG_PTR kGarbage[] = {
    0x0, 0x1, 0x10, 0x7FFE0000, 0xDEADBEEF0000, 0xFFFF800000000000, ~ULONG_PTR{0},
};

bool Parse(const wchar_t* text, Delivery& delivery) {
  const wchar_t mode = text[0];
  if (mode != L'p' && mode != L's' && mode != L'b') {
    return false;
  }
  wchar_t* rest = nullptr;
  delivery.code = std::wcstoull(text + 1, &rest, 16);
  if (*rest != L':') {
    return false;
  }
  delivery.lParam = static_cast<LPARAM>(std::wcstoull(rest + 1, nullptr, 16));
  delivery.post = mode != L's';
  delivery.send = mode != L'p';
  return true;
}

}  // namespace

}  // namespace orvat::test

int main() {
  using namespace orvat::test;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 2) {
    std::fputs("usage: frame_foreign_sender <window> [<p|s|b><code>:<lParam> ...]\n", stderr);
    return 1;
  }
  const HWND window = reinterpret_cast<HWND>(std::wcstoull(argv[1], nullptr, 16));
  constexpr wchar_t kMessageOption[] = L"--message=";
  constexpr size_t kMessageOptionLength = sizeof(kMessageOption) / sizeof(wchar_t) - 1;
  UINT message = WM_FRAME_COMMAND;
  int first_delivery = 2;
  if (argc > 2 && std::wcsncmp(argv[2], kMessageOption, kMessageOptionLength) == 0) {
    const wchar_t* name = argv[2] + kMessageOptionLength;
    message = name[0] == L'#' ? static_cast<UINT>(std::wcstoul(name + 1, nullptr, 16))
                              : RegisterWindowMessageW(name);
    first_delivery = 3;
  }
  std::vector<Delivery> deliveries;
  for (int i = first_delivery; i < argc; ++i) {
    Delivery delivery;
    if (!Parse(argv[i], delivery)) {
      std::fprintf(stderr, "bad delivery #%d\n", i - 1);
      return 1;
    }
    deliveries.push_back(delivery);
  }
  for (WPARAM code :
       {WPARAM{FRAME_CMD_SET_POSITION}, WPARAM{FRAME_CMD_SET_TITLE}, WPARAM{3}, WPARAM{7}}) {
    for (ULONG_PTR garbage : kGarbage) {
      if (message == WM_FRAME_COMMAND) {
        deliveries.push_back({true, true, code, static_cast<LPARAM>(garbage)});
      }
    }
  }

  int unanswered = 0;
  for (const Delivery& delivery : deliveries) {
    if (delivery.post) {
      PostMessageW(window, message, delivery.code, delivery.lParam);
    }
    if (delivery.send) {
      DWORD_PTR result = 0;
      // Long enough for a move loop that the send starts and the test ends.
      if (!SendMessageTimeoutW(window, message, delivery.code, delivery.lParam, SMTO_NORMAL, 30000,
                               &result)) {
        ++unanswered;
      }
    }
  }
  if (unanswered != 0 || !IsWindow(window)) {
    std::fprintf(stderr, "%d sends unanswered; window %s\n", unanswered,
                 IsWindow(window) ? "alive" : "gone");
    return 2;
  }
  return 0;
}
