// Owners for the kinds of Win32 handle the engine keeps.
#ifndef ORVAT_STANDIN_ENGINE_WIN_HANDLES_H_
#define ORVAT_STANDIN_ENGINE_WIN_HANDLES_H_

#include <windows.h>

#include <memory>
#include <type_traits>

#include "base/owned_handles.h"
#include "base/proc_address.h"

namespace orvat::standin::engine {

// The owners and the typed look-up are the product's own.
using orvat::ProcAddress;
using orvat::UniqueHandle;
using orvat::UniqueLibrary;
using orvat::UniqueWindow;

struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

// The module the engine's code lives in; its window classes are registered
// under it.
HINSTANCE EngineModule() noexcept;

}  // namespace orvat::standin::engine

#endif  // ORVAT_STANDIN_ENGINE_WIN_HANDLES_H_
