// Whether a message being handled was sent, so that its sender waits for the
// result, or posted. From inside the procedure neither question has a
// reliable answer: a message sent from the window's own thread looks like a
// posted one (InSendMessage is false for both), and a posted one that a
// modal loop dispatches inside another thread's send looks like a sent one
// (InSendMessage is true for both). A hook on the thread's sent messages
// sees each sent one on its way in, from whatever thread or process.
#ifndef ORVAT_FRAME_SENT_COMMAND_WATCH_H_
#define ORVAT_FRAME_SENT_COMMAND_WATCH_H_

#include <windows.h>

namespace orvat {

// Starts watching the UI thread's sent messages; on that thread, once the
// main window exists.
void WatchSentFrameCommands() noexcept;

// Whether the WM_FRAME_COMMAND now reaching the main window was sent. Asked
// once, first thing, by its handler.
bool TakeFrameCommandSent() noexcept;

// Whether the drag message now reaching `window` was sent. Asked once, first
// thing, by its handler.
bool TakeDragRequestsSent(HWND window) noexcept;

}  // namespace orvat

#endif  // ORVAT_FRAME_SENT_COMMAND_WATCH_H_
