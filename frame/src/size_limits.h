// The size limits the Flutter side sets, turned into physical pixels.
#ifndef ORVAT_FRAME_SIZE_LIMITS_H_
#define ORVAT_FRAME_SIZE_LIMITS_H_

#include <cstdint>

// A limit applies only while both of its components are non-zero; negative
// values count as set.
bool SizeLimitInForce(int32_t width, int32_t height);

// Logical to physical pixels at `dpi`: the scale (dpi / 96) is formed first,
// then the product is truncated toward zero, so 480 at 98 DPI gives 489.
// Products beyond the 32-bit range saturate.
int32_t ScaleLimitToDpi(int32_t logical, unsigned dpi);

#endif  // ORVAT_FRAME_SIZE_LIMITS_H_
