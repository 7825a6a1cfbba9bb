// What a process holds, for soaks that show it keeps nothing per message:
// the bytes in use in all its heaps (walked, so every allocator that sits on
// a Windows heap counts), and its committed private memory (walked as well:
// Wine reports GetProcessMemoryInfo's PrivateUsage as 0).
#ifndef ORVAT_TESTS_SUPPORT_PROCESS_MEMORY_H_
#define ORVAT_TESTS_SUPPORT_PROCESS_MEMORY_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvat::test {

struct ProcessMemory {
  size_t heap_busy_bytes = 0;
  size_t committed_private_bytes = 0;
};

inline size_t HeapBusyBytes() {
  std::vector<HANDLE> heaps(64);
  for (;;) {
    const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    if (count <= heaps.size()) {
      heaps.resize(count);
      break;
    }
    heaps.resize(count);
  }
  size_t busy = 0;
  for (const HANDLE heap : heaps) {
    if (!HeapLock(heap)) continue;
    PROCESS_HEAP_ENTRY entry = {};
    while (HeapWalk(heap, &entry)) {
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) busy += entry.cbData;
    }
    HeapUnlock(heap);
  }
  return busy;
}

inline size_t CommittedPrivateBytes() {
  size_t committed = 0;
  const char* address = nullptr;
  MEMORY_BASIC_INFORMATION region;
  while (VirtualQuery(address, &region, sizeof(region)) == sizeof(region)) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
    address = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
  }
  return committed;
}

// The process's open kernel handles. Walked, as the rest: Wine answers
// GetProcessHandleCount with 0. Handle values are multiples of 4, handed out
// from the bottom, so a walk well past the highest in use sees them all.
inline unsigned long OpenHandleCount() {
  constexpr uintptr_t kHighestWalked = 0x10000;
  unsigned long open = 0;
  for (uintptr_t value = 4; value <= kHighestWalked; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++open;
  }
  return open;
}

inline ProcessMemory MeasureProcessMemory() {
  ProcessMemory memory;
  memory.heap_busy_bytes = HeapBusyBytes();
  memory.committed_private_bytes = CommittedPrivateBytes();
  return memory;
}

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_PROCESS_MEMORY_H_
