// Compile-time layout checks that read the same in C and C++, so that the
// Flutter side's bindings and the host agree on every offset and width.
#ifndef ORVAT_FRAME_FRAME_ABI_CHECK_H_
#define ORVAT_FRAME_FRAME_ABI_CHECK_H_

#include <stddef.h>

#ifdef __cplusplus
#define FRAME_ABI_CHECK(condition, text) static_assert(condition, text)
#else
#define FRAME_ABI_CHECK(condition, text) _Static_assert(condition, text)
#endif

#endif  // ORVAT_FRAME_FRAME_ABI_CHECK_H_
