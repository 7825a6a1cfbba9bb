// The handles the embedding has handed out, and which of them it has since
// destroyed. A host that calls with a destroyed handle has a use-after-free
// that a real engine would not report; here it ends the process at once with
// one line naming the call, so the test that provoked it fails loudly.
//
// The objects whose addresses are handles are held back after they are
// destroyed (HeldBackStorage): the storage of the latest kHeldBackObjects of
// them is kept, so their addresses are not handed out again while a stale
// handle to them is the likely fault, and such a handle reads as destroyed.
// Then the oldest is given back and forgotten: a handle to it reads as never
// handed out, still loud, unless a new object of its kind took the address.
// A process that makes engines without end keeps a bounded amount.
#ifndef ORVAT_STANDIN_ENGINE_HANDLE_REGISTRY_H_
#define ORVAT_STANDIN_ENGINE_HANDLE_REGISTRY_H_

#include <cstddef>

namespace orvat::standin::engine {

enum class HandleKind { kEngine, kController, kView, kMessenger, kRegistrar, kTextureRegistrar };

// The exit code of a process that used the embedding after it was done.
inline constexpr int kMisuseExitCode = 70;

void AdoptHandle(const void* handle, HandleKind kind);
void RetireHandle(const void* handle);

// Returns `handle` when it is live and of `kind`. Anything else ends the
// process, null included: the embedding documents no call that takes a null
// handle, so a host that passes one has lost track of what it holds.
template <typename Handle>
Handle* RequireLive(Handle* handle, HandleKind kind, const char* call);
bool IsLiveHandle(const void* handle, HandleKind kind);

// One line on stderr, "flutter_windows: <call>: <what>", then exit.
[[noreturn]] void FailMisuse(const char* call, const char* what);

// FailMisuse for a handle that is null, destroyed, never handed out or of
// another kind, saying which.
[[noreturn]] void FailUnusableHandle(const void* handle, HandleKind kind, const char* call);

template <typename Handle>
Handle* RequireLive(Handle* handle, HandleKind kind, const char* call) {
  if (handle == nullptr || !IsLiveHandle(handle, kind)) FailUnusableHandle(handle, kind, call);
  return handle;
}

// How many destroyed objects' storage is held back. An engine with its
// controller, view and a registrar per plugin makes about twenty.
inline constexpr std::size_t kHeldBackObjects = 256;

// Keeps `block` of a destroyed object, giving back the oldest one held when
// there are more than kHeldBackObjects, and forgetting the handles inside it.
void HoldBack(void* block, std::size_t size) noexcept;

// Base of every object whose address is a handle: its storage is held back
// after it is destroyed.
struct HeldBackStorage {
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* block, std::size_t size) noexcept { HoldBack(block, size); }
};

}  // namespace orvat::standin::engine

#endif  // ORVAT_STANDIN_ENGINE_HANDLE_REGISTRY_H_
