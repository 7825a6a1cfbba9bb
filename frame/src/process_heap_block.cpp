#include "process_heap_block.h"

#include <windows.h>

std::optional<std::size_t> ProcessHeapBlockSize(const void* address) {
  const HANDLE heap = GetProcessHeap();
  // HeapValidate looks the address up among the heap's own blocks before
  // anything is read there, so a foreign address is safe to ask about.
  if (!HeapValidate(heap, 0, address)) {
    return std::nullopt;
  }
  const SIZE_T size = HeapSize(heap, 0, address);
  if (size == static_cast<SIZE_T>(-1)) {
    return std::nullopt;
  }
  return size;
}

void FreeProcessHeapBlock(const void* block) noexcept {
  HeapFree(GetProcessHeap(), 0, const_cast<void*>(block));
}
