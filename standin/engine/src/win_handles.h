// Owners for the few kinds of Win32 handle the engine keeps.
#ifndef ORVAT_STANDIN_ENGINE_WIN_HANDLES_H_
#define ORVAT_STANDIN_ENGINE_WIN_HANDLES_H_

#include <windows.h>

#include <memory>
#include <type_traits>

namespace orvat::standin {

struct WindowDestroyer {
  void operator()(HWND window) const noexcept { DestroyWindow(window); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

struct LibraryFreer {
  void operator()(HMODULE library) const noexcept { FreeLibrary(library); }
};
using UniqueLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryFreer>;

struct HandleCloser {
  void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

// A function exported by `module`, typed. FARPROC is a placeholder type;
// going through the generic function pointer says the cast is deliberate.
template <typename Function>
Function ProcAddress(HMODULE module, const char* name) noexcept {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The module the engine's code lives in; its window classes are registered
// under it.
HINSTANCE EngineModule() noexcept;

}  // namespace orvat::standin

#endif  // ORVAT_STANDIN_ENGINE_WIN_HANDLES_H_
