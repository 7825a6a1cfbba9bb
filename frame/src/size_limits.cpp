#include "size_limits.h"

#include <limits>

namespace {
constexpr double kLogicalDpi = 96.0;
}  // namespace

bool SizeLimitInForce(int32_t width, int32_t height) { return width != 0 && height != 0; }

int32_t ScaleLimitToDpi(int32_t logical, unsigned dpi) {
  const double scale = dpi / kLogicalDpi;
  const double physical = logical * scale;
  // Converting an out-of-range double is undefined; on x86 it would turn a
  // huge maximum into INT32_MIN.
  if (physical >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (physical <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(physical);
}
