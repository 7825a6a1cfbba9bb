// The UI thread's message loop and the request that ends it.
#ifndef ORVAT_HOST_MESSAGE_LOOP_H_
#define ORVAT_HOST_MESSAGE_LOOP_H_

namespace orvat {

// Posts the quit message and remembers that it was posted. A nested loop
// running at that moment (the system's move loop, a modal dialog) may take
// the quit message for its own end without posting it again; the remembered
// request still ends RunMessageLoop once that loop has returned.
void RequestQuit(int exit_code);

// Dispatches this thread's messages, posted and sent, until the quit message
// arrives or a quit was requested; returns the exit code that came with it.
// Posted messages already queued when the quit was requested (a plugin's own
// window messages during teardown, say) are delivered first, as the quit
// message waits for them; what is posted after that is not, and the loop
// never waits for more.
int RunMessageLoop();

}  // namespace orvat

#endif  // ORVAT_HOST_MESSAGE_LOOP_H_
