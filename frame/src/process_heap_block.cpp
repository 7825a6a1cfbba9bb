#include "process_heap_block.h"

#include <cstdint>

namespace orvat {

namespace {

// The heap keeps its bookkeeping for a block just before the block; asking
// about an address reads there. Two pointers' worth covers it on x64.
constexpr std::size_t kHeapBlockHeaderBytes = 2 * sizeof(void*);

constexpr DWORD kReadableProtections = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY |
                                       PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE |
                                       PAGE_EXECUTE_WRITECOPY;

}  // namespace

bool IsReadablePrivateRegion(const MEMORY_BASIC_INFORMATION& region) noexcept {
  return region.State == MEM_COMMIT && region.Type == MEM_PRIVATE &&
         (region.Protect & kReadableProtections) != 0 &&
         (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) == 0;
}

bool IsReadablePrivateMemory(const void* begin, std::size_t bytes) noexcept {
  const auto first = reinterpret_cast<std::uintptr_t>(begin);
  if (bytes == 0 || first + bytes < first) {
    return bytes == 0;
  }
  const std::uintptr_t end = first + bytes;
  for (std::uintptr_t at = first; at < end;) {
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(reinterpret_cast<const void*>(at), &region, sizeof(region)) == 0 ||
        !IsReadablePrivateRegion(region)) {
      return false;
    }
    at = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
  }
  return true;
}

std::optional<std::size_t> ProcessHeapBlockSize(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  // HeapValidate is documented for the heap's own blocks only: before it is
  // asked, the block's header and first byte must be memory it can read.
  if (at < kHeapBlockHeaderBytes ||
      !IsReadablePrivateMemory(reinterpret_cast<const void*>(at - kHeapBlockHeaderBytes),
                               kHeapBlockHeaderBytes + 1)) {
    return std::nullopt;
  }
  const HANDLE heap = GetProcessHeap();
  if (!HeapValidate(heap, 0, address)) {
    return std::nullopt;
  }
  const SIZE_T size = HeapSize(heap, 0, address);
  if (size == static_cast<SIZE_T>(-1) || !IsReadablePrivateMemory(address, size)) {
    return std::nullopt;
  }
  return size;
}

}  // namespace orvat
