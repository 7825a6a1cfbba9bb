// Switches that make the stand-in engine stricter than it is by default, in
// ways a real engine may be: a test names them in the environment variable
// ORVAT_ENGINE_STANDIN_STRICT, separated by commas, for orvat.exe to run
// under. Read when they matter, so a test app may also set them in-process.
//   deaf-teardown            shutting down waits for the app's thread without
//                            answering what other threads send meanwhile,
//                            and without a limit
//   no-destroy-in-callback   an engine destroyed while one of its own calls
//                            into the host (a channel handler, a reply, a
//                            window delegate) is still running is misuse
//   refuse-host-messages     the host's messages to the app are refused
//                            (FlutterDesktopMessengerSendWithReply returns
//                            false) while the app runs, as they are once it
//                            returned or shutdown began
#ifndef ORVAT_STANDIN_ENGINE_STRICT_SWITCHES_H_
#define ORVAT_STANDIN_ENGINE_STRICT_SWITCHES_H_

namespace orvat::standin::engine {

enum class StrictSwitch { kDeafTeardown, kNoDestroyInCallback, kRefuseHostMessages };

bool StrictSwitchOn(StrictSwitch which);

}  // namespace orvat::standin::engine

#endif  // ORVAT_STANDIN_ENGINE_STRICT_SWITCHES_H_
