// What the engine test host and its probe app agree on. The app's first entry
// argument names a scenario; it reports what it saw as note lines through a
// function the host exports (so notes still arrive after the engine is gone)
// and talks to the host over the channels below.
#ifndef ORVAT_TESTS_ENGINE_PROBE_PROTOCOL_H_
#define ORVAT_TESTS_ENGINE_PROBE_PROTOCOL_H_

#include <windows.h>

namespace orvat::test::probe {

// Exported by the test host, found by the app with GetProcAddress on the
// executable.
using NoteFn = void (*)(const char* line);
using ReleaseEventFn = HANDLE (*)();
using HostWindowFn = HWND (*)();
inline constexpr char kNoteExport[] = "engine_probe_note";
inline constexpr char kReleaseEventExport[] = "engine_probe_release_event";
inline constexpr char kHostWindowExport[] = "engine_probe_host_window";

// Answered by the host window with kAskAnswer.
inline constexpr UINT kAskMessage = WM_APP + 7;
inline constexpr LRESULT kAskAnswer = 77;

inline constexpr char kEchoChannel[] = "probe/echo";
inline constexpr char kNobodyChannel[] = "probe/nobody";
inline constexpr char kLaterChannel[] = "probe/later";
inline constexpr char kTwiceChannel[] = "probe/twice";
inline constexpr char kHoldChannel[] = "probe/hold";
inline constexpr char kAskChannel[] = "probe/ask";
inline constexpr char kQueryChannel[] = "probe/query";

inline constexpr char kPaintedText[] = "Stand-in view\nsecond line";

}  // namespace orvat::test::probe

#endif  // ORVAT_TESTS_ENGINE_PROBE_PROTOCOL_H_
