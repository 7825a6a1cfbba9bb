// Whether a new top-level window asks for its frame to follow the DPI, from
// the DPI awareness it is created with; free of Win32 calls so it can be
// checked with a table.
#ifndef ORVAT_HOST_NON_CLIENT_SCALING_H_
#define ORVAT_HOST_NON_CLIENT_SCALING_H_

namespace orvat {

// The awareness a window is created with: its thread's at that moment.
// kUnknown where the system cannot say (before Windows 10 1607).
enum class WindowDpiAwareness { kUnknown, kUnaware, kSystemAware, kPerMonitor, kPerMonitorV2 };

// Only a per-monitor (v1) window draws its frame, caption and menus at the
// size of the DPI it started with unless it asks, at WM_NCCREATE, for them to
// follow. A per-monitor v2 window's frame follows by itself; unaware and
// system-aware windows are scaled whole by the system, and the request fails
// for them. Where the awareness is unknown the request is made, as it is
// harmless wherever the function exists.
bool AsksForNonClientScaling(WindowDpiAwareness awareness);

}  // namespace orvat

#endif  // ORVAT_HOST_NON_CLIENT_SCALING_H_
