/*
 * Finds a module's import slots in its loaded image, then points them at a replacement until the
 * object goes. The constructor walks the import descriptors, gathers slots that match by library
 * and name, and writes to them only after the walk, so original_ is read while they still hold
 * their first address. The destructor puts that address back.
 */
#include "import_patch.h"

#include <cstring>

namespace orvat::test {

namespace {

void WriteSlot(void** slot, void* value) {
  DWORD protection = 0;
  // Import slots may lie in read-only pages. The second call puts the earlier protection back, and
  // reuses the variable because VirtualProtect requires somewhere to store the old value.
  VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &protection);
  *slot = value;
  VirtualProtect(slot, sizeof(*slot), protection, &protection);
}

}  // namespace

ImportPatch::ImportPatch(HMODULE module, const char* library, const char* function,
                         void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return;
  for (auto* descriptor =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       descriptor->Name != 0; ++descriptor) {
    if (_stricmp(reinterpret_cast<const char*>(base + descriptor->Name), library) != 0) continue;
    // The names stay in the lookup table; the address table beside it is
    // what calls go through.
    const auto* names =
        reinterpret_cast<const IMAGE_THUNK_DATA*>(base + descriptor->OriginalFirstThunk);
    auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
      // An import by ordinal carries a number here, not an offset to a name, so following it would
      // read a wrong address.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* by_name =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) != 0) continue;
      auto** slot = reinterpret_cast<void**>(&addresses->u1.Function);
      original_ = *slot;
      slots_.push_back(slot);
    }
  }
  for (void** slot : slots_) WriteSlot(slot, replacement);
}

ImportPatch::~ImportPatch() {
  for (void** slot : slots_) WriteSlot(slot, original_);
}

}  // namespace orvat::test
