// The UI thread's message loop and the request that ends it.
#ifndef ORVAT_HOST_MESSAGE_LOOP_H_
#define ORVAT_HOST_MESSAGE_LOOP_H_

#include <functional>

namespace orvat {

// Posts the quit message and remembers that it was posted. A nested loop
// running at that moment (the system's move loop, a modal dialog) may take
// the quit message for its own end without posting it again; the remembered
// request still ends RunMessageLoop once that loop has returned.
void RequestQuit(int exit_code);

// Dispatches this thread's messages, posted and sent, until the quit message
// arrives or a quit was requested; returns the exit code that came with it.
// The posted messages queued when the loop notices the request are delivered
// first, as the quit message would have waited for them: a plugin's own
// window messages during teardown, say, whether posted before the request
// or after it but before the loop got back to look; at most 10,000. What is
// posted after that is not. The loop never waits for more, except inside a
// delivered message that opens a modal loop of its own (a dialog), which
// runs until it ends.
int RunMessageLoop();

// While RunMessageLoop runs on this thread, puts `work` off until the loop
// has control again: once the message being delivered (or the sent messages
// being served) has returned to it, so that nothing the loop called (the
// engine's dispatch, a plugin's handler, a modal loop) is still on the
// stack. Returns false, and does nothing, when no loop runs: the caller then
// does the work itself. Work put off by an owner that goes first must be
// withdrawn with WithdrawPutOffWork.
bool PutOffUntilTheLoopHasControl(const void* owner, std::function<void()> work);
void WithdrawPutOffWork(const void* owner);

}  // namespace orvat

#endif  // ORVAT_HOST_MESSAGE_LOOP_H_
