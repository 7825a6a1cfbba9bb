#include "size_limits.h"

bool SizeLimitInForce(int32_t width, int32_t height) { return width != 0 && height != 0; }
