// The window channel as the app speaks it: the drag call and what its reply
// means.
#ifndef ORVAT_DEMO_APP_WINDOW_CHANNEL_H_
#define ORVAT_DEMO_APP_WINDOW_CHANNEL_H_

#include <string>
#include <string_view>

namespace orvat::standin::demo {

inline constexpr char kWindowChannel[] = "bitsdojo/window";
inline constexpr char kDragMethod[] = "dragAppWindow";

enum class DragReply {
  kSuccess,         // the move loop ran and ended
  kError,           // the host has no main window to drag
  kNotImplemented,  // an empty reply: nobody on the channel knows the method
  kUnreadable,      // bytes that are no envelope of the standard method codec
};

// "dragAppWindow" with null arguments, in the standard method encoding.
std::string EncodeDragCall();

DragReply ReadDragReply(std::string_view reply);

const char* DescribeDragReply(DragReply reply);

}  // namespace orvat::standin::demo

#endif  // ORVAT_DEMO_APP_WINDOW_CHANNEL_H_
