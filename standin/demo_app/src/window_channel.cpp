/*
 * Builds the drag call by giving its method name to the encoder.
 */
#include "window_channel.h"

#include "method_calls.h"

namespace orvat::standin::demo {

std::string EncodeDragCall() { return EncodeCallWithoutArguments(kDragMethod); }

}  // namespace orvat::standin::demo
