// Whether the window command being handled was sent, so that its sender waits
// for the result, or posted. A message sent from the window's own thread
// looks like a posted one from inside the procedure (InSendMessage is false
// for both); a hook on the thread's sent messages sees it on its way in.
#ifndef ORVAT_FRAME_SENT_COMMAND_WATCH_H_
#define ORVAT_FRAME_SENT_COMMAND_WATCH_H_

namespace orvat {

// Starts watching the UI thread's sent messages; on that thread, once the
// main window exists.
void WatchSentFrameCommands() noexcept;

// Whether the WM_FRAME_COMMAND now reaching the main window was sent. Asked
// once, first thing, by its handler.
bool TakeFrameCommandSent() noexcept;

}  // namespace orvat

#endif  // ORVAT_FRAME_SENT_COMMAND_WATCH_H_
