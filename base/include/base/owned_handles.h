// Owners for the kinds of Win32 handle the program keeps: each closes its
// handle the one way that kind is closed, once, when it goes.
#ifndef ORVAT_BASE_OWNED_HANDLES_H_
#define ORVAT_BASE_OWNED_HANDLES_H_

#include <windows.h>

#include <objbase.h>

#include <memory>
#include <type_traits>

namespace orvat {

struct WindowDestroyer {
  void operator()(HWND window) const noexcept { DestroyWindow(window); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

struct HookRemover {
  void operator()(HHOOK hook) const noexcept { UnhookWindowsHookEx(hook); }
};
using UniqueHook = std::unique_ptr<std::remove_pointer_t<HHOOK>, HookRemover>;

struct LibraryFreer {
  void operator()(HMODULE library) const noexcept { FreeLibrary(library); }
};
using UniqueLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryFreer>;

struct HandleCloser {
  void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// A view of a section, mapped into this process by MapViewOfFile.
struct ViewUnmapper {
  void operator()(void* view) const noexcept { UnmapViewOfFile(view); }
};
using UniqueMappedView = std::unique_ptr<void, ViewUnmapper>;

// Memory the system allocated with LocalAlloc for the caller.
struct LocalMemoryFreer {
  void operator()(void* memory) const noexcept { LocalFree(memory); }
};
template <typename T>
using UniqueLocalMemory = std::unique_ptr<T, LocalMemoryFreer>;

// A block of the process's default heap (also one handed over as read-only).
struct ProcessHeapFreer {
  void operator()(const void* block) const noexcept {
    HeapFree(GetProcessHeap(), 0, const_cast<void*>(block));
  }
};
template <typename T>
using UniqueHeapBlock = std::unique_ptr<T, ProcessHeapFreer>;

// The calling thread's COM apartment: uninitialised on the way out only if
// the initialisation succeeded (S_FALSE counts: it must be balanced too).
class ComApartment {
 public:
  explicit ComApartment(DWORD model) noexcept : result_(CoInitializeEx(nullptr, model)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) {
      CoUninitialize();
    }
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  HRESULT result() const noexcept { return result_; }

 private:
  HRESULT result_;
};

}  // namespace orvat

#endif  // ORVAT_BASE_OWNED_HANDLES_H_
