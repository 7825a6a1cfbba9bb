/*
 * Tests a limit pair as a whole: 800 by 0 is off.
 */
#include "size_limits.h"

namespace orvat {

bool SizeLimitInForce(int32_t width, int32_t height) { return width != 0 && height != 0; }

}  // namespace orvat
