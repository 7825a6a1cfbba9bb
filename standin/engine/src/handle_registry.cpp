/*
 * Keeps one process-wide table, under a mutex, of the addresses used as handles, each with its
 * kind and whether it is live. Adopting adds an entry and retiring only marks it dead, so a later
 * lookup can tell a destroyed handle from an unknown one. The entry goes when its object's storage
 * leaves the held-back queue, and a failed check ends in a message and process termination.
 */
#include "handle_registry.h"

#include <windows.h>

#include <cstdio>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>

namespace orvat::standin::engine {
namespace {

struct HeldBlock {
  void* start;
  std::size_t size;
};

struct Registry {
  std::mutex mutex;
  // The live handles, and the destroyed ones whose storage is held back;
  // false once destroyed.
  std::map<const void*, std::pair<HandleKind, bool>> handles;
  std::deque<HeldBlock> held_back;  // oldest first
};

// Never deleted, so destructors that run during process exit can still retire handles and hand in
// storage.
Registry& TheRegistry() {
  static Registry* registry = new Registry;  // used until the process ends
  return *registry;
}

const char* KindName(HandleKind kind) {
  switch (kind) {
    case HandleKind::kEngine:
      return "engine";
    case HandleKind::kController:
      return "view controller";
    case HandleKind::kView:
      return "view";
    case HandleKind::kMessenger:
      return "messenger";
    case HandleKind::kRegistrar:
      return "plugin registrar";
    case HandleKind::kTextureRegistrar:
      return "texture registrar";
  }
  return "handle";
}

}  // namespace

void AdoptHandle(const void* handle, HandleKind kind) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Overwrites an entry left at the same address, so a reused address takes the new kind and is
  // live again.
  registry.handles[handle] = {kind, true};
}

void RetireHandle(const void* handle) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const auto found = registry.handles.find(handle);
  if (found != registry.handles.end()) found->second.second = false;
}

void HoldBack(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  Registry& registry = TheRegistry();
  HeldBlock released = {nullptr, 0};
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.held_back.push_back({block, size});
    // With 256 blocks held, the next makes 257 and pushes out exactly one; below that nothing is
    // freed.
    if (registry.held_back.size() <= kHeldBackObjects) return;
    released = registry.held_back.front();
    registry.held_back.pop_front();
    const auto* start = static_cast<const char*>(released.start);
    // One block can contain several handles, such as an engine and its messenger member, so the
    // whole address range is searched: a block at 0x1000 of size 0x200 covers 0x1000 to 0x11FF.
    // Retired entries must go before the storage is freed, while no new object can have taken
    // these addresses.
    auto entry = registry.handles.lower_bound(start);
    while (entry != registry.handles.end() &&
           static_cast<const char*>(entry->first) < start + released.size) {
      entry = entry->second.second ? std::next(entry) : registry.handles.erase(entry);
    }
  }
  ::operator delete(released.start);
}

bool IsLiveHandle(const void* handle, HandleKind kind) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const auto found = registry.handles.find(handle);
  return found != registry.handles.end() && found->second.first == kind && found->second.second;
}

void FailMisuse(const char* call, const char* what) {
  std::fprintf(stderr, "flutter_windows: %s: %s\n", call, what);
  // TerminateProcess does not flush C runtime streams, so the message has to be pushed out first.
  std::fflush(stderr);
  // No unwinding and no atexit handlers: the process state is not to be trusted.
  TerminateProcess(GetCurrentProcess(), kMisuseExitCode);
  // Keeps the [[noreturn]] promise should TerminateProcess return.
  for (;;) Sleep(INFINITE);
}

void FailUnusableHandle(const void* handle, HandleKind kind, const char* call) {
  const char* problem = "was never handed out";
  {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.handles.find(handle);
    if (found != registry.handles.end()) {
      // Kind is compared first, so a destroyed handle of another kind is reported as the wrong
      // kind; the message names the kind the call expected.
      problem = found->second.first != kind ? "is a handle of another kind"
                                            : "used after it was destroyed";
    }
  }
  char what[128];
  if (handle == nullptr) {
    std::snprintf(what, sizeof(what), "null %s", KindName(kind));
  } else {
    std::snprintf(what, sizeof(what), "%s %p %s", KindName(kind), handle, problem);
  }
  FailMisuse(call, what);
}

}  // namespace orvat::standin::engine
