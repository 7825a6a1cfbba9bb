// The process's default heap, asked about blocks that another party handed over.
#ifndef ORVAT_FRAME_PROCESS_HEAP_BLOCK_H_
#define ORVAT_FRAME_PROCESS_HEAP_BLOCK_H_

#include <windows.h>

#include <cstddef>
#include <optional>

namespace orvat {

// Size of the live block of the default heap that starts at `address`;
// nothing for any other address (inside a block, another heap, unmapped).
std::optional<std::size_t> ProcessHeapBlockSize(const void* address);

// Committed memory of this process's own (not a mapped file or image) that
// can be read without a fault: where heap blocks and their headers live.
bool IsReadablePrivateRegion(const MEMORY_BASIC_INFORMATION& region) noexcept;

// Every byte of [begin, begin + bytes) lies in such regions.
bool IsReadablePrivateMemory(const void* begin, std::size_t bytes) noexcept;

}  // namespace orvat

#endif  // ORVAT_FRAME_PROCESS_HEAP_BLOCK_H_
