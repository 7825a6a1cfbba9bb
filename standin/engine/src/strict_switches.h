// Switches that make the stand-in engine stricter than it is by default, in
// ways a real engine may be: the environment variable
// ORVAT_ENGINE_STANDIN_STRICT names them, separated by commas, for orvat.exe
// to run under (the test registration turns both on for every test that runs
// under Wine). Read when they matter, so a test app may also set them
// in-process. A name that is none of these ends the process as misuse, so a
// misspelt switch cannot let everything pass.
//   deaf-teardown            shutting down waits for the app's thread without
//                            answering what other threads send meanwhile,
//                            and without a limit
//   no-destroy-in-callback   an engine destroyed while one of its own calls
//                            into the host (a channel handler, a reply, a
//                            window delegate, app code it runs) is still
//                            running is misuse
//   app-calls-on-ui-thread   what the app asks to run as the engine's code
//                            (OrvatAppHost::run_as_engine) runs on the UI
//                            thread inside the engine's task, as an engine
//                            that runs the app's code on the platform's
//                            thread would run it; by default it runs on the
//                            app's own thread
//   refuse-host-messages     the host's messages to the app are refused
//                            (FlutterDesktopMessengerSendWithReply returns
//                            false) while the app runs, as they are once it
//                            returned or shutdown began
#ifndef ORVAT_STANDIN_ENGINE_STRICT_SWITCHES_H_
#define ORVAT_STANDIN_ENGINE_STRICT_SWITCHES_H_

namespace orvat::standin::engine {

enum class StrictSwitch {
  kDeafTeardown,
  kNoDestroyInCallback,
  kAppCallsOnUiThread,
  kRefuseHostMessages,
};

// Ends the process as misuse, naming the variable, when it names a switch
// that does not exist.
void RequireKnownStrictSwitches();

bool StrictSwitchOn(StrictSwitch which);

}  // namespace orvat::standin::engine

#endif  // ORVAT_STANDIN_ENGINE_STRICT_SWITCHES_H_
