// The one place that sizes the main window's content (the engine's view) to
// the main window's client area. Two layers ask for it. The window base
// (host/) does when the main window's size changes. The frame controller
// (frame/) does when the view must lay itself out again at the same size: at
// its creation, at a new DPI, at the app's sync command.
#ifndef ORVAT_BASE_CONTENT_FIT_H_
#define ORVAT_BASE_CONTENT_FIT_H_

#include <windows.h>

namespace orvat {

// Moves `content` over the whole of `parent`'s client area and repaints it.
void FitContentToClientArea(HWND parent, HWND content) noexcept;

// Gives `content` the size of `parent`'s client area through a real size
// change, one pixel more first: the view lays itself out only when its size
// changes, and it may have that size already. It keeps its position. Nothing
// happens when the client area can't be read.
void ResizeContentThroughChange(HWND parent, HWND content) noexcept;

}  // namespace orvat

#endif  // ORVAT_BASE_CONTENT_FIT_H_
