// The process's default heap, asked about blocks that another party handed over.
#ifndef ORVAT_FRAME_PROCESS_HEAP_BLOCK_H_
#define ORVAT_FRAME_PROCESS_HEAP_BLOCK_H_

#include <cstddef>
#include <optional>

// Size of the live block of the default heap that starts at `address`;
// nothing for any other address (inside a block, another heap, unmapped).
std::optional<std::size_t> ProcessHeapBlockSize(const void* address);

void FreeProcessHeapBlock(const void* block) noexcept;

#endif  // ORVAT_FRAME_PROCESS_HEAP_BLOCK_H_
