// Counts the bytes this program holds through operator new, and the most it
// held at once since the last reset: the peak memory of one piece of work,
// without the noise of the process's other memory.
#ifndef ORVAT_BENCH_PAYLOAD_COUNTING_HEAP_H_
#define ORVAT_BENCH_PAYLOAD_COUNTING_HEAP_H_

#include <cstddef>

namespace orvat::bench {

size_t HeapBytesHeld();
size_t HeapPeakBytes();
// From now on the peak starts from what is held now.
void ResetHeapPeak();

}  // namespace orvat::bench

#endif  // ORVAT_BENCH_PAYLOAD_COUNTING_HEAP_H_
