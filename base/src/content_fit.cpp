/*
 * Both functions read the parent's client rectangle, whose left and top are 0, so its right and
 * bottom serve as the content's new width and height.
 */
#include "base/content_fit.h"

namespace orvat {

void FitContentToClientArea(HWND parent, HWND content) noexcept {
  RECT client = {};
  GetClientRect(parent, &client);
  MoveWindow(content, client.left, client.top, client.right - client.left,
             client.bottom - client.top, TRUE);
}

void ResizeContentThroughChange(HWND parent, HWND content) noexcept {
  RECT client;
  if (!GetClientRect(parent, &client)) {
    return;
  }
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  constexpr UINT kResizeOnly = SWP_NOMOVE | SWP_NOACTIVATE;
  // With an 800 by 600 client area this asks for 801 by 601 and then 800 by 600.
  SetWindowPos(content, nullptr, 0, 0, width + 1, height + 1, kResizeOnly);
  SetWindowPos(content, nullptr, 0, 0, width, height, kResizeOnly);
}

}  // namespace orvat
