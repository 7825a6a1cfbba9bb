// The handles the embedding has handed out, and which of them it has since
// destroyed. A host that calls with a destroyed handle has a use-after-free
// that a real engine would not report; here it ends the process at once with
// one line naming the call, so the test that provoked it fails loudly.
//
// The objects whose addresses are handles keep their storage after they are
// destroyed (KeptStorage), so an address is never handed out twice and a
// stale handle can't be mistaken for a newer object. That costs a few hundred
// bytes per engine, which a test double can afford.
#ifndef ORVAT_STANDIN_ENGINE_HANDLE_REGISTRY_H_
#define ORVAT_STANDIN_ENGINE_HANDLE_REGISTRY_H_

#include <cstddef>

namespace orvat::standin {

enum class HandleKind { kEngine, kController, kView, kMessenger, kRegistrar, kTextureRegistrar };

// The exit code of a process that used the embedding after it was done.
inline constexpr int kMisuseExitCode = 70;

void AdoptHandle(const void* handle, HandleKind kind);
void RetireHandle(const void* handle);

// Returns `handle` when it is live and of `kind`; null passes through (each
// call decides what null means). Anything else ends the process.
template <typename Handle>
Handle* RequireLive(Handle* handle, HandleKind kind, const char* call);
bool IsLiveHandle(const void* handle, HandleKind kind);

// One line on stderr, "flutter_windows: <call>: <what>", then exit.
[[noreturn]] void FailMisuse(const char* call, const char* what);

[[noreturn]] void FailStaleHandle(const void* handle, HandleKind kind, const char* call);

template <typename Handle>
Handle* RequireLive(Handle* handle, HandleKind kind, const char* call) {
  if (handle != nullptr && !IsLiveHandle(handle, kind)) FailStaleHandle(handle, kind, call);
  return handle;
}

// Base of every object whose address is a handle: its storage is never given
// back, so the address stays unique for the life of the process.
struct KeptStorage {
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void*) noexcept {}
};

}  // namespace orvat::standin

#endif  // ORVAT_STANDIN_ENGINE_HANDLE_REGISTRY_H_
