// Counts what this program allocates through operator new (and through the
// Counted* functions, for libraries that take an allocator of their own): the
// bytes held, the most held at once since the last reset, and the number of
// allocations. That is the memory and the allocations of one piece of work,
// without the noise of the process's other memory. Other modules of the
// process (DLLs with a runtime of their own) are not counted.
#ifndef ORVAT_BENCH_COMMON_COUNTING_HEAP_H_
#define ORVAT_BENCH_COMMON_COUNTING_HEAP_H_

#include <cstddef>

namespace orvat::bench {

size_t HeapBytesHeld();
size_t HeapPeakBytes();
size_t HeapAllocationCount();
// From now on the peak starts from what is held now.
void ResetHeapPeak();

// malloc, realloc and free, counted like operator new and delete.
void* CountedAllocate(size_t size) noexcept;
void* CountedReallocate(void* pointer, size_t size) noexcept;
void CountedRelease(void* pointer) noexcept;

}  // namespace orvat::bench

#endif  // ORVAT_BENCH_COMMON_COUNTING_HEAP_H_
