// The size limits the Flutter side sets, turned into physical pixels.
#ifndef ORVAT_FRAME_SIZE_LIMITS_H_
#define ORVAT_FRAME_SIZE_LIMITS_H_

#include <cstdint>

namespace orvat {

// A limit applies only while both of its components are non-zero; negative
// values count as set.
bool SizeLimitInForce(int32_t width, int32_t height);

}  // namespace orvat

#endif  // ORVAT_FRAME_SIZE_LIMITS_H_
