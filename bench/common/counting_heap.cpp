// Replaces the global allocation functions. Each block carries its size in a
// header in front of it, so a delete knows how much it gives back; the header
// keeps the alignment that operator new promises.
#include "counting_heap.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// The larger of the two, so the size fits and alignment survives: with 16 and 8 the header is 16,
// and a block at 0x1000 hands out 0x1010.
constexpr size_t kHeader = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t)
                                                                      : sizeof(size_t);
// Plain counters without a lock: they are exact only while one thread at a time allocates and
// frees. They are zero before any constructor runs, so allocations during static initialisation
// count too.
size_t held = 0;
size_t peak = 0;
size_t allocations = 0;

unsigned char* BlockOf(void* pointer) { return static_cast<unsigned char*>(pointer) - kHeader; }
size_t& SizeOf(unsigned char* block) { return *reinterpret_cast<size_t*>(block); }

// Stores the size without the header, so the totals hold what was asked for and not what malloc
// was given.
void* Track(unsigned char* block, size_t size) noexcept {
  SizeOf(block) = size;
  held += size;
  if (held > peak) peak = held;
  return block + kHeader;
}

void* AllocateOrThrow(size_t size) {
  void* pointer = orvat::bench::CountedAllocate(size == 0 ? 1 : size);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

}  // namespace

namespace orvat::bench {

size_t HeapBytesHeld() { return held; }
size_t HeapPeakBytes() { return peak; }
size_t HeapAllocationCount() { return allocations; }
void ResetHeapPeak() { peak = held; }

void* CountedAllocate(size_t size) noexcept {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  ++allocations;
  return Track(block, size);
}

void* CountedReallocate(void* pointer, size_t size) noexcept {
  if (pointer == nullptr) return CountedAllocate(size);
  unsigned char* old_block = BlockOf(pointer);
  // Must be read before realloc, which may free the old block and its header.
  const size_t old_size = SizeOf(old_block);
  auto* block = static_cast<unsigned char*>(std::realloc(old_block, size + kHeader));
  // A failed realloc leaves the old block alive, so nothing is counted and the caller still owns
  // the old pointer.
  if (block == nullptr) return nullptr;
  ++allocations;
  // Taken off before Track adds the new size: growing a lone block from 100 to 150 bytes gives a
  // peak of 150, not 250.
  held -= old_size;
  return Track(block, size);
}

void CountedRelease(void* pointer) noexcept {
  if (pointer == nullptr) return;
  unsigned char* block = BlockOf(pointer);
  held -= SizeOf(block);
  std::free(block);
}

}  // namespace orvat::bench

using orvat::bench::CountedAllocate;
using orvat::bench::CountedRelease;

// New and delete have to be replaced together, because the pointer handed out lies past the start
// of the malloc block and only CountedRelease steps back to it.
void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocate(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocate(size == 0 ? 1 : size);
}
void operator delete(void* pointer) noexcept { CountedRelease(pointer); }
void operator delete[](void* pointer) noexcept { CountedRelease(pointer); }
// The size argument is ignored; the header already has it.
void operator delete(void* pointer, size_t) noexcept { CountedRelease(pointer); }
void operator delete[](void* pointer, size_t) noexcept { CountedRelease(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { CountedRelease(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { CountedRelease(pointer); }
