// Replaces the global allocation functions. Each block carries its size in a
// header in front of it, so a delete knows how much it gives back; the header
// keeps the alignment that operator new promises.
#include "counting_heap.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// The user's bytes start this far into the malloc block; Allocate adds the distance and Release
// subtracts it, so both must use the same constant.
constexpr size_t kHeader = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t)
                                                                       : sizeof(size_t);
size_t held = 0;
size_t peak = 0;

void* Allocate(size_t size) noexcept {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<size_t*>(block) = size;
  held += size;
  // The peak only rises here: holding 300, freeing 200 and allocating 50 leaves held at 150 and
  // the peak at 300.
  if (held > peak) peak = held;
  return block + kHeader;
}

void Release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
  // The size is read before the block is freed, since the header goes with it.
  held -= *reinterpret_cast<size_t*>(block);
  std::free(block);
}

void* AllocateOrThrow(size_t size) {
  // A request for zero bytes is made, and counted, as one byte.
  void* pointer = Allocate(size == 0 ? 1 : size);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

}  // namespace

namespace orvat::bench {

size_t HeapBytesHeld() { return held; }
size_t HeapPeakBytes() { return peak; }
// Lowers the peak to the present total, so the peak minus the bytes held at the reset is what
// later work added.
void ResetHeapPeak() { peak = held; }

}  // namespace orvat::bench

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
// The nothrow forms hand back the null that Allocate gives on failure, where the plain forms
// throw.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size == 0 ? 1 : size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size == 0 ? 1 : size); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, size_t) noexcept { Release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
