// The window channel as the app speaks it: the drag call.
#ifndef ORVAT_DEMO_APP_WINDOW_CHANNEL_H_
#define ORVAT_DEMO_APP_WINDOW_CHANNEL_H_

#include <string>

namespace orvat::standin::demo {

inline constexpr char kWindowChannel[] = "bitsdojo/window";
inline constexpr char kDragMethod[] = "dragAppWindow";

// "dragAppWindow" with null arguments, in the standard method encoding.
std::string EncodeDragCall();

}  // namespace orvat::standin::demo

#endif  // ORVAT_DEMO_APP_WINDOW_CHANNEL_H_
