#include "base/dpi_scale.h"

#include <limits>

namespace orvat {

int32_t ScaleToDpi(int32_t logical, unsigned dpi) noexcept {
  const double scale = static_cast<double>(dpi) / kDefaultDpi;
  const double physical = logical * scale;
  // Converting an out-of-range double is undefined; on x86 it would turn a
  // huge value into INT32_MIN.
  if (physical >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (physical <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(physical);
}

}  // namespace orvat
