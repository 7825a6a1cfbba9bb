// Logical pixels (pixels at 96 DPI) to physical ones.
#ifndef ORVAT_BASE_DPI_SCALE_H_
#define ORVAT_BASE_DPI_SCALE_H_

#include <cstdint>

namespace orvat {

// 96 DPI is 100 %.
inline constexpr unsigned kDefaultDpi = 96;

// The scale (dpi / 96, double precision) is formed first, then the product is
// truncated toward zero, so 480 at 98 DPI gives 489. Products beyond the
// 32-bit range saturate.
int32_t ScaleToDpi(int32_t logical, unsigned dpi) noexcept;

}  // namespace orvat

#endif  // ORVAT_BASE_DPI_SCALE_H_
